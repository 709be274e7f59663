#include "game/objectives/MiniMap.h"

#include "game/ai/v_AIMotor.h"
#include "game/objectives/MarkerShapes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace game {

void MiniMap::Start() {
    enemies_.reserve(enemyDots.size());
    objectives_.reserve(objectiveDots.size());
    for (auto* list : {&enemyDots, &objectiveDots})
        for (auto& d : *list)
            if (d) d->gameObject()->SetActive(false);
    // Shapes as well as colours, for players who cannot tell the red from the gold.
    auto shape = [](eng::RectTransform* dot, MarkerShape s, float size) {
        if (!dot) return;
        if (auto* image = dot->GetComponent<eng::Image>()) image->sprite = MarkerPicture(s);
        dot->sizeDelta = glm::max(dot->sizeDelta, eng::Vec2(size));
    };
    for (auto& d : enemyDots) shape(d.Get(), MarkerShape::Cross, kEnemyMarker);
    for (auto& d : objectiveDots) shape(d.Get(), MarkerShape::Diamond, kObjectiveMarker);
    shape(heroDot.Get(), MarkerShape::Arrow, kHeroMarker);
}

bool MiniMap::Place(const eng::Vec3& world, const eng::Vec3& centre, const eng::Quat& facing, float range,
                    eng::Vec2 half, bool pin, eng::Vec2& out) {
    const eng::Vec3 local = glm::inverse(facing) * (world - centre);
    eng::Vec2 p(local.x, local.z);  // right and ahead
    const float d = glm::length(p);
    const float r = std::max(range, 0.01f);
    if (d > r) {
        if (!pin) return false;
        p *= r / d;
    }
    out = eng::Vec2(p.x / r * half.x, p.y / r * half.y);
    return true;
}

void MiniMap::Gather(size_t from) {
    const auto& objects = gameObject()->world()->objects();
    for (size_t i = from; i < objects.size(); ++i) {
        eng::GameObject* go = objects[i].get();
        if (!go->CompareTag("Enemy") && !go->CompareTag("MapObjective")) continue;
        // The end of the scene may hold older objects too once others have gone.
        const bool known = std::any_of(candidates_.begin(), candidates_.end(),
                                       [go](const eng::Ref<eng::GameObject>& c) { return c.Get() == go; });
        if (!known) candidates_.emplace_back(go);
    }
}

void MiniMap::Refresh() {
    enemies_.clear();
    objectives_.clear();
    eng::World* w = gameObject()->world();
    if (!w) return;
    const size_t fresh = static_cast<size_t>(std::min<uint64_t>(w->adoptions() - adopted_, w->objects().size()));
    if (fresh > 0) Gather(w->objects().size() - fresh);
    adopted_ = w->adoptions();
    std::erase_if(candidates_, [](const eng::Ref<eng::GameObject>& r) { return !r; });
    for (const auto& ref : candidates_) {
        eng::GameObject* go = ref.Get();
        if (!go->activeInHierarchy() || go->DestroyRequested()) continue;
        if (go->CompareTag("Enemy") && enemies_.size() < enemyDots.size()) {
            auto* m = go->GetComponent<Kestrova::v_AIMotor>();
            if (m && m->currentHealth > 0) enemies_.push_back(go);
        } else if (go->CompareTag("MapObjective") && objectives_.size() < objectiveDots.size()) {
            objectives_.push_back(go);
        }
    }
}

void MiniMap::Show(std::vector<eng::Ref<eng::RectTransform>>& dots, const std::vector<eng::Ref<eng::GameObject>>& what,
                   const eng::Vec3& centre, const eng::Quat& facing, eng::Vec2 half, bool pin) {
    for (size_t i = 0; i < dots.size(); ++i) {
        eng::RectTransform* dot = dots[i].Get();
        if (!dot) continue;
        eng::Vec2 at;
        const bool shown =
            i < what.size() && what[i] && Place(what[i]->transform()->position(), centre, facing, range, half, pin, at);
        if (shown) dot->anchoredPosition = at;
        if (dot->gameObject()->activeSelf() != shown) dot->gameObject()->SetActive(shown);
    }
}

void MiniMap::LateUpdate() {
    if (!follow) follow = eng::GameObject::FindWithTag("follow_this");
    if (!follow) return;
    if (eng::Time::time() >= nextRefresh_) {
        nextRefresh_ = eng::Time::time() + kRefresh;
        Refresh();
    }
    auto* panel = GetComponent<eng::RectTransform>();
    const eng::Vec2 half = panel ? panel->sizeDelta * 0.5f - eng::Vec2(6) : eng::Vec2(90);
    const eng::Vec3 centre = follow->transform()->position();
    // Ahead is up: only the turn about the vertical counts.
    const eng::Vec3 f = follow->transform()->forward();
    const float yaw = std::atan2(f.x, f.z) * eng::math::kRad2Deg;
    const eng::Quat facing = eng::math::Euler(eng::Vec3(0, yaw, 0));
    if (heroDot) heroDot->anchoredPosition = eng::Vec2(0);
    Show(enemyDots, enemies_, centre, facing, half, false);
    Show(objectiveDots, objectives_, centre, facing, half, true);
}

STORMCAPE_REGISTER(MiniMap) {
    r.Field("range", &MiniMap::range);
    r.Field("heroDot", &MiniMap::heroDot);
    r.Field("enemyDots", &MiniMap::enemyDots);
    r.Field("objectiveDots", &MiniMap::objectiveDots);
    r.Field("follow", &MiniMap::follow);
}

}  // namespace game
