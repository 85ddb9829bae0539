/*
 * Gives PickupSwitch two objects to switch on and one to destroy. The class itself does not touch
 * ArtefactCounter::mainCount, so taking this item is not counted the way ArtefactPickerr counts
 * its own.
 */
#include "puzzles/ArtefactPicker.h"

namespace game {

void ArtefactPicker::reflect(platform::TypeBuilder<ArtefactPicker>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &ArtefactPicker::thisObject);
  t.field("thisObjects", &ArtefactPicker::thisObjects);
  t.field("Wave", &ArtefactPicker::Wave);
  t.message("pickup", &PickupSwitch::run);
}

ArtefactPicker::ArtefactPicker() : PickupSwitch({{&thisObjects, Act::On},
                                                 {&Wave, Act::On},
                                                 {&thisObject, Act::DestroyNow}}) {}

}  // namespace game

COGMARCH_REGISTER(game::ArtefactPicker)
