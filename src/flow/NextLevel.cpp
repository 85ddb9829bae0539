/*
 * Registers the component and answers a trigger entry with a scene load.
 */
#include "flow/NextLevel.h"

#include "platform/scene/scene_store.h"

namespace game {

void NextLevel::onVolumeEnter(platform::Collider&) { engine().scenes().load("selectlevel"); }

COGMARCH_REGISTER(game::NextLevel)

}  // namespace game
