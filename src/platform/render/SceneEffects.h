#pragma once
// Short looks only a window shows: a struck character flashes white, and a landing kicks up a
// ring of dust. They belong to the render system of their world and are drawn with the scene.
// Headless (no graphics device installed) the calls return at once: a run without a window
// keeps nothing, costs nothing and plays the same. Their spread comes from a generator of
// their own, never the game's Random, so a seeded run plays the same with or without a window.
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace eng {

class GameObject;
class Transform;

class SceneEffects {
public:
    static constexpr float kFlashSeconds = 0.16f;
    static constexpr size_t kMaxFlashes = 16;  // struck at once; the oldest gives way
    static constexpr size_t kMaxDust = 128;    // puffs alive at once; the oldest gives way
    static constexpr float kDustSeconds = 0.7f;

    // On the render system of the struck object's world, when a device draws it.
    static void HitFlash(GameObject& struck);
    // A landing at `feet` (the ground point under the body) after falling at `fallSpeed` m/s
    // (0 for a soft landing, as from flight): bigger and faster for a harder fall.
    static void LandingDust(const Vec3& feet, float fallSpeed);

    void Flash(GameObject& struck);
    void Dust(const Vec3& feet, float fallSpeed);
    // Ages everything by `dt` seconds of game time (RenderSystem::Draw, once a frame).
    void Advance(float dt);

    bool anyFlash() const { return flashCount_ > 0; }
    // 0..1: how strongly `t` flashes, from the struck object it is part of (itself included).
    float FlashOf(const Transform* t) const;

    struct Puff {
        Vec3 position{0};
        Vec3 velocity{0};
        float age = -1;  // < 0: free
        float size = 0;  // metres across when it fades out
    };
    const std::array<Puff, kMaxDust>& puffs() const { return puffs_; }
    // A live puff's look now: metres across and colour (its alpha fading out).
    static float PuffSize(const Puff& p);
    static Color PuffColour(const Puff& p);

private:
    struct Struck {
        Ref<GameObject> who;
        const GameObject* raw = nullptr;  // compared only; checked against `who` every Advance
        float left = 0;
    };
    float NextUnit();  // 0..1

    std::array<Struck, kMaxFlashes> flashes_{};
    size_t flashCount_ = 0;
    std::array<Puff, kMaxDust> puffs_{};
    size_t nextPuff_ = 0;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace eng
