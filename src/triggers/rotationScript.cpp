/*
 * Moves an object to and fro about the position it had at start, despite the class name leaving
 * its rotation alone. Each frame the chosen axes are set from the rest position plus a wave, then
 * the shared phase advances.
 */
#include "triggers/rotationScript.h"

#include <cmath>

namespace game {

void rotationScript::reflect(platform::TypeBuilder<rotationScript>& t) {
  t.field("wiggleX", &rotationScript::wiggleX);
  t.field("wiggleY", &rotationScript::wiggleY);
  t.field("wiggleZ", &rotationScript::wiggleZ);
  t.field("xCos", &rotationScript::xCos);
  t.field("yCos", &rotationScript::yCos);
  t.field("zCos", &rotationScript::zCos);
  t.field("amountX", &rotationScript::amountX);
  t.field("amountY", &rotationScript::amountY);
  t.field("amountZ", &rotationScript::amountZ);
  t.field("animationSpeed", &rotationScript::animationSpeed);
  t.state("animationProgres", &rotationScript::animationProgres);
  t.state("tempVector", &rotationScript::tempVector);
}

void rotationScript::start() { tempVector = object().position(); }

void rotationScript::everyFrame() {
  auto wave = [this](bool useCos) { return useCos ? std::cos(animationProgres) : std::sin(animationProgres); };
  // Starting from the current position leaves the unchosen axes to whatever else moves the object.
  platform::Vec3 p = object().position();
  // The offset is added to the rest position, not the current one, so it does not build up. With
  // amountX = 2 and a phase of 0, sine gives the rest position and cosine gives 2 beyond it, a
  // jump on the first frame.
  if (wiggleX) p.x = tempVector.x + wave(xCos) * amountX;
  if (wiggleY) p.y = tempVector.y + wave(yCos) * amountY;
  if (wiggleZ) p.z = tempVector.z + wave(zCos) * amountZ;
  if (wiggleX || wiggleY || wiggleZ) object().setPosition(p);
  animationProgres += animationSpeed * engine().time().deltaTime;
}

}  // namespace game

COGMARCH_REGISTER(game::rotationScript)
