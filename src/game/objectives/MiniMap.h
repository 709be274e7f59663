#pragma once
// A small radar in a HUD corner: the hero in the middle as an arrow, the enemies still standing
// as red crosses and the level's objectives (objects tagged "MapObjective": keys, doors, notes,
// maps, the thief) as gold diamonds, pinned to the rim when they are out of range. The shapes
// (MarkerShapes.h) tell them apart without the colours. It turns with the object
// tagged "follow_this" (a marker on the hero that player_height keeps unrotated against the
// hero), so ahead is always up. Allocates nothing per frame: the dots are scene objects, and the
// list of what to show is refreshed a few times a second into buffers kept from the start.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace eng {
class RectTransform;
}

namespace game {

class MiniMap : public eng::Behaviour {
public:
    static constexpr float kRefresh = 0.25f;  // seconds between look-ups of what to show
    // Smallest marker sizes (canvas units): a shape needs a few more pixels than a dot to read.
    static constexpr float kEnemyMarker = 12, kObjectiveMarker = 16, kHeroMarker = 16;

    float range = 30;                                         // metres from the middle to the rim [> 0]
    eng::Ref<eng::RectTransform> heroDot;                     // the middle
    std::vector<eng::Ref<eng::RectTransform>> enemyDots;      // one per enemy shown, the rest hidden
    std::vector<eng::Ref<eng::RectTransform>> objectiveDots;  // one per objective shown
    eng::Ref<eng::GameObject> follow;                         // found by tag "follow_this" while missing

    void Start() override;
    void LateUpdate() override;

    // Where a world point shows on a radar of half-size `half` (canvas units) around `centre`
    // turned like `facing`; `pin` keeps it on the rim when out of range. False when out of range
    // and not pinned.
    static bool Place(const eng::Vec3& world, const eng::Vec3& centre, const eng::Quat& facing, float range,
                      eng::Vec2 half, bool pin, eng::Vec2& out);

private:
    void Refresh();
    void Gather(size_t from);
    void Show(std::vector<eng::Ref<eng::RectTransform>>& dots, const std::vector<eng::Ref<eng::GameObject>>& what,
              const eng::Vec3& centre, const eng::Quat& facing, eng::Vec2 half, bool pin);
    std::vector<eng::Ref<eng::GameObject>> enemies_;
    std::vector<eng::Ref<eng::GameObject>> objectives_;
    // Everything tagged "Enemy" or "MapObjective", switched on or not, in scene order: levels keep
    // thousands of objects switched off, so a look-up walks this list and not the scene. Objects
    // made later are gathered from the end of the scene, where new ones go.
    std::vector<eng::Ref<eng::GameObject>> candidates_;
    size_t adopted_ = 0;      // the world's adoptions when candidates_ was last brought up to date
    double nextRefresh_ = 0;  // game time of the next look-up
};

}  // namespace game
