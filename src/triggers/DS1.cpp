/*
 * A dissolve effect on request that also opens the way through another object.
 */
#include "triggers/DS1.h"

#include "platform/physics/physics.h"

namespace game {

void DS1::reflect(platform::TypeBuilder<DS1>& t) {
  t.base<DissolveEffect>();
  reflectStarts(t, "starts");
  t.field("zvuk1", &DS1::zvuk1);
  t.message("SS", &DS1::SS);
  t.message("SSS", &DS1::SSS);
}

// The collider goes off within this call, before any burning; SSS does not switch it back on.
void DS1::SS() {
  request();
  if (zvuk1)
    if (auto* c = zvuk1->getComponent<platform::Collider>()) c->setEnabled(false);
}

}  // namespace game

COGMARCH_REGISTER(game::DS1)
