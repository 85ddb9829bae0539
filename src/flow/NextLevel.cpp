#include "flow/NextLevel.h"

#include "platform/scene/scene_store.h"

namespace game {

void NextLevel::onTriggerEnter(platform::Collider&) { engine().scenes().load("selectlevel"); }

COGMARCH_REGISTER(game::NextLevel)

}  // namespace game
