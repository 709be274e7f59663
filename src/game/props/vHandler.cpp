/*
 * Describes a hand's default and custom equip points to the struct builder.
 */
#include "game/props/vHandler.h"

#include "platform/scene/Registry.h"

namespace Kestrova {

void vHandler::Describe(eng::StructBuilder<vHandler>& b) {
    b.Field("defaultHandler", &vHandler::defaultHandler);
    b.Field("customHandlers", &vHandler::customHandlers);
}

}  // namespace Kestrova
