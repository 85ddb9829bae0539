/*
 * Switches the referenced object by a fresh random draw each frame: a draw of 49 lights it, 50
 * darkens it.
 */
#include "player/CharacteLamp.h"

namespace game {

void CharacteLamp::reflect(platform::TypeBuilder<CharacteLamp>& t) {
  t.field("lamp", &CharacteLamp::lamp);
  t.field("rand", &CharacteLamp::rand);
}

void CharacteLamp::everyFrame() {
  rand = engine().random().range(0, 100);
  if (platform::SceneObject* l = lamp.get()) l->setActive(rand < 50);
}

COGMARCH_REGISTER(game::CharacteLamp)

}  // namespace game
