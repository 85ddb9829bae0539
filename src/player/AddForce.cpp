#include "player/AddForce.h"

#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace game {

void AddForce::reflect(platform::TypeBuilder<AddForce>& t) { t.field("strength", &AddForce::strength); }

void AddForce::everyFrame() {
  platform::Input* input = engine().module<platform::Input>();
  if (!input || !input->pointerButtonDown(0)) return;
  auto* body = getComponent<platform::RigidBody>();
  if (!body) return;
  platform::Random& r = engine().random();
  // Drawn one by one so a seeded run always kicks the same way.
  const float x = r.range(-strength, strength);
  const float y = r.range(-strength, strength);
  const float z = r.range(-strength, strength);
  body->addForce(platform::Vec3(x, y, z));
}

COGMARCH_REGISTER(game::AddForce)

}  // namespace game
