// The Chase state's pass. For now the enemy only heads for its target.
#include "game/ai/v_AIMotor.h"

namespace Kestrova {

eng::Routine v_AIMotor::ChaseRoutine() {
    if (const eng::Transform* t = currentTarget.Get()) destination = t->position();
    co_return;
}

}  // namespace Kestrova
