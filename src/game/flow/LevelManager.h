#pragma once
#include "platform/core/World.h"

#include <vector>

namespace game {

// The level map. A level is playable when it was completed, or when it is the one after the
// highest completed level (that one is also highlighted). Progress is only the "Level<n>"
// keys, so the map is rebuilt from the store on every visit.
//
// Each icon in MadIcons (entry i-1 is level i): child 1 is its lock overlay (shown in the
// scene; hidden for playable levels, and a shown lock is what refuses a click); a disabled
// highlight behaviour on the icon, enabled for the next level; a button calling MadClick(i).
class LevelManager : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::GameObject>> MadIcons;
    int levelCount = 0;
    int NextLevel = 0;

    void Start() override;
    void LevelChecker();
    void MadClick(int level);  // 1-based
    void Reset();
    void Back();

    // Marks the current level ("CurrentLevel", read with default 0) as completed.
    static void LevelCompleted();

private:
    eng::GameObject* Lock(int iconIndex) const;
};

}  // namespace game
