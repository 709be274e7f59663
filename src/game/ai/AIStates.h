#pragma once
// The enemy's behaviour states, in the values scene files use.
#include <cstdint>

namespace Kestrova {

enum class AIStates : int32_t { Idle = 0, PatrolSubPoints = 1, PatrolWaypoints = 2, Chase = 3 };

}  // namespace Kestrova
