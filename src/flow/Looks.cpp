/*
 * Turns its object to the target each frame; with no target the rotation stays as it is.
 */
#include "flow/Looks.h"

namespace game {

void Looks::reflect(platform::TypeBuilder<Looks>& t) { t.field("playerTarget", &Looks::playerTarget); }

void Looks::everyFrame() {
  if (platform::SceneObject* target = playerTarget.get()) object().lookAt(*target);
}

COGMARCH_REGISTER(game::Looks)

}  // namespace game
