#pragma once
// The radar's marker shapes, so that a marker reads by its outline and not by colour alone:
// an enemy is a cross, an objective a diamond, the hero an arrow pointing ahead. Each is a
// white picture with soft edges, tinted by the Image's colour; made once for the process.
#include <string>

namespace game {

enum class MarkerShape { Cross, Diamond, Arrow };

// The picture's name for an Image's sprite (a run-time picture, Pictures.h).
const std::string& MarkerPicture(MarkerShape shape);

// Coverage of the shape at (x, y) in the unit square, y up, 0..1 each way: 1 inside, 0 outside.
bool MarkerCovers(MarkerShape shape, float x, float y);

}  // namespace game
