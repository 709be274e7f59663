/*
 * Runs a smoke trail from a ring of puffs that is sized once in Start and reused from then on.
 * Each Update first ages, moves and scales the live puffs and switches off the expired ones, then
 * emits new ones at the object's position. Motion is kept in the puffs' own world-space fields and
 * copied to their child objects.
 */
#include "platform/render/SmokePlume.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"

#include <algorithm>
#include <cmath>

namespace eng {

void SmokePlume::Start() {
    World* w = gameObject()->world();
    const float life = std::max(lifetime, 0.05f);
    // Enough for all puffs alive at once plus a spare: 12 per second for 1.2 s is 14.4, rounded up
    // to 15, so 16. Beyond the cap of 256 the ring takes back its oldest puffs early.
    const size_t n = static_cast<size_t>(std::ceil(std::max(rate, 0.1f) * life)) + 1;
    puffs_.resize(std::min<size_t>(n, 256));
    for (Puff& p : puffs_) {
        GameObject* go = w ? w->CreateGameObject("Puff", transform()) : nullptr;
        if (!go) continue;
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->mesh = "sphere";
        mr->color = color;
        go->SetActive(false);
        p.go = go;
    }
}

size_t SmokePlume::AliveCount() const {
    return static_cast<size_t>(std::count_if(puffs_.begin(), puffs_.end(), [](const Puff& p) { return p.age >= 0; }));
}

void SmokePlume::Update() {
    const float dt = Time::deltaTime();
    const float life = std::max(lifetime, 0.05f);
    for (Puff& p : puffs_) {
        if (p.age < 0) continue;
        p.age += dt;
        if (p.age >= life) {
            p.age = -1;
            if (p.go) p.go->SetActive(false);
            continue;
        }
        p.velocity += constantForce * dt;
        p.position += p.velocity * dt;
        if (p.go) {
            const float s = startSize + (endSize - startSize) * (p.age / life);
            // Set again every frame, because a child would otherwise be carried along when the
            // plume's object moves.
            p.go->transform()->SetPosition(p.position);
            // Dividing by the parent's scale keeps the size in metres; only x is read, so this
            // counts on uniform scaling.
            p.go->transform()->SetLocalScale(Vec3(s) / std::max(transform()->lossyScale().x, 0.01f));
        }
    }
    if (!emit || puffs_.empty()) return;
    sinceLast_ += dt;
    const float gap = 1.0f / std::max(rate, 0.1f);
    // A long frame emits several puffs, and the remainder carries over so the average rate holds.
    while (sinceLast_ >= gap) {
        sinceLast_ -= gap;
        Puff& p = puffs_[next_];
        next_ = (next_ + 1) % puffs_.size();
        p.age = 0;
        p.position = transform()->position();
        p.velocity = Vec3(0);
        if (p.go) {
            p.go->transform()->SetPosition(p.position);
            p.go->SetActive(true);
        }
    }
}

void SmokePlume::OnDestroy() { puffs_.clear(); }

STORMCAPE_REGISTER(SmokePlume) {
    r.Field("emit", &SmokePlume::emit);
    r.Field("constantForce", &SmokePlume::constantForce);
    r.Field("rate", &SmokePlume::rate);
    r.Field("lifetime", &SmokePlume::lifetime);
    r.Field("startSize", &SmokePlume::startSize);
    r.Field("endSize", &SmokePlume::endSize);
    r.Field("color", &SmokePlume::color);
}

}  // namespace eng
