/*
 * Requests the next scene as soon as its object starts.
 */
#include "flow/Load.h"

#include "platform/scene/scene_store.h"

namespace game {

void Load::start() { engine().scenes().load("Kelvane"); }

COGMARCH_REGISTER(game::Load)

}  // namespace game
