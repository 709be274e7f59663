/*
 * Keeps two fixed pools, struck objects with the flash time they have left and dust puffs with
 * their motion, and turns both into strengths, sizes and colours for drawing. The static entry
 * points look up a world's render system and pass the call to its instance, which fills the pools;
 * Advance then ages them and frees what has run out. Live flashes stay packed at the front of
 * their array, while a puff is free when its age is negative.
 */
#include "platform/render/SceneEffects.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
SceneEffects* EffectsOf(World* w) {
    if (!GraphicsDevice::current() || !w) return nullptr;
    RenderSystem* rs = w->FindSystem<RenderSystem>();
    return rs ? &rs->effects() : nullptr;
}
}  // namespace

void SceneEffects::HitFlash(GameObject& struck) {
    if (SceneEffects* e = EffectsOf(struck.world())) e->Flash(struck);
}

void SceneEffects::LandingDust(const Vec3& feet, float fallSpeed) {
    if (SceneEffects* e = EffectsOf(World::Current())) e->Dust(feet, fallSpeed);
}

void SceneEffects::Flash(GameObject& struck) {
    // Struck again: the flash starts over.
    for (size_t i = 0; i < flashCount_; ++i)
        if (flashes_[i].raw == &struck) {
            flashes_[i].left = kFlashSeconds;
            return;
        }
    // With 15 flashes live this takes slot 15 and the count becomes 16; with 16 live it yields 0,
    // which below means full and starts the search for the least time left.
    size_t slot = flashCount_ < kMaxFlashes ? flashCount_++ : 0;
    if (flashCount_ == kMaxFlashes && slot == 0) {
        // Full: the one nearest its end gives way.
        for (size_t i = 1; i < kMaxFlashes; ++i)
            if (flashes_[i].left < flashes_[slot].left) slot = i;
    }
    flashes_[slot].who = &struck;
    flashes_[slot].raw = &struck;
    flashes_[slot].left = kFlashSeconds;
}

float SceneEffects::NextUnit() {
    // xorshift32: enough for where a puff goes.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void SceneEffects::Dust(const Vec3& feet, float fallSpeed) {
    // A fall at 4 m/s gives 0.5 and so 11 puffs; 8 m/s or more gives 1 and 14. NaN or infinity
    // counts as a soft landing, which keeps the cast to int below defined.
    const float hard = std::clamp(std::isfinite(fallSpeed) ? fallSpeed / 8.0f : 0.0f, 0.0f, 1.0f);
    const int count = 8 + static_cast<int>(6 * hard);
    const float turn = NextUnit() * 6.2831853f;
    for (int i = 0; i < count; ++i) {
        Puff& p = puffs_[nextPuff_];
        nextPuff_ = (nextPuff_ + 1) % kMaxDust;
        // A ring round the feet, thrown outward along the ground and a little up.
        const float a = turn + 6.2831853f * (static_cast<float>(i) + 0.4f * NextUnit()) / static_cast<float>(count);
        const Vec3 out{std::cos(a), 0, std::sin(a)};
        const float speed = (1.2f + 1.6f * hard) * (0.75f + 0.5f * NextUnit());
        p.position = feet + out * 0.25f + Vec3(0, 0.06f, 0);
        p.velocity = out * speed + Vec3(0, 0.25f + 0.5f * NextUnit(), 0);
        p.size = (0.45f + 0.35f * hard) * (0.8f + 0.4f * NextUnit());
        p.age = 0;
    }
}

void SceneEffects::Advance(float dt) {
    dt = std::max(dt, 0.0f);
    for (size_t i = 0; i < flashCount_;) {
        Struck& f = flashes_[i];
        f.left -= dt;
        if (f.left <= 0 || f.who.Get() != f.raw) {
            // The last live entry fills the gap, so the index stays put and that entry is aged in
            // this same pass.
            f = flashes_[--flashCount_];
            flashes_[flashCount_] = {};
            continue;
        }
        ++i;
    }
    // Dust slows quickly on the air and drifts a little up.
    const float drag = std::exp(-4.0f * dt);
    for (Puff& p : puffs_) {
        if (p.age < 0) continue;
        p.age += dt;
        if (p.age >= kDustSeconds) {
            p.age = -1;
            continue;
        }
        p.velocity *= drag;
        p.velocity.y += 0.3f * dt;
        p.position += p.velocity * dt;
    }
}

// Walks up the parents, so a limb flashes with the struck body; the nearest struck ancestor
// decides. With 0.04 s left of 0.16 the result is 0.25.
float SceneEffects::FlashOf(const Transform* t) const {
    if (!flashCount_) return 0;
    for (; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        for (size_t i = 0; i < flashCount_; ++i)
            if (flashes_[i].raw == go) return std::clamp(flashes_[i].left / kFlashSeconds, 0.0f, 1.0f);
    }
    return 0;
}

float SceneEffects::PuffSize(const Puff& p) {
    const float t = std::clamp(p.age / kDustSeconds, 0.0f, 1.0f);
    return p.size * (0.35f + 0.65f * std::sqrt(t));
}

Color SceneEffects::PuffColour(const Puff& p) {
    const float t = std::clamp(p.age / kDustSeconds, 0.0f, 1.0f);
    const float fade = (1 - t) * (1 - t);
    return {0.78f, 0.72f, 0.62f, 0.55f * fade};
}

}  // namespace eng
