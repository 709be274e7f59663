#pragma once
// Finding a fighter on an object (its own components only, not its parents).
namespace eng {
class GameObject;
}

namespace Kestrova {

class vFighter;

class vFighterUtils {
public:
    static bool IsFighter(const eng::GameObject* go);
    static vFighter* GetFighter(const eng::GameObject* go);  // null when none (or no object)
};

}  // namespace Kestrova
