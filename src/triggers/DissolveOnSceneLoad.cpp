/*
 * Each frame after start() moves the dissolve on, skipping frames without a material.
 */
#include "triggers/DissolveOnSceneLoad.h"

#include "platform/render/material.h"

namespace game {

void DissolveOnSceneLoad::everyFrame() {
  if (!dissolve) return;
  if (auto m = ownMaterial()) advance(*m);
}

}  // namespace game

COGMARCH_REGISTER(game::DissolveOnSceneLoad)
