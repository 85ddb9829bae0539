#include "flow/GatedButton.h"

#include "flow/switching.h"
#include "platform/scene/scene_store.h"

namespace game {

void GatedButton::reflect(platform::TypeBuilder<GatedButton>& t) {
  t.field("thisObjectON", &GatedButton::thisObjectON);
  t.field("thisObjectOFF", &GatedButton::thisObjectOFF);
}

void GatedButton::start() {
  // A value other than 0 or 1 leaves both looks as the scene placed them.
  if (readKey(*this, key_) == 0) {
    switchOff(thisObjectON);
    switchOn(thisObjectOFF);
  }
  if (readKey(*this, key_) == 1) {
    switchOn(thisObjectON);
    switchOff(thisObjectOFF);
  }
}

void GatedButton::onPointerUp() {
  if (readKey(*this, key_) == 1) engine().scenes().load(target_);
}

}  // namespace game
