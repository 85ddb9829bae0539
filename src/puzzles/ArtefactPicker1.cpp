/*
 * Gives PickupSwitch two objects to switch on and the item to switch off. Being marked Off rather
 * than DestroyNow, the item is put away without being destroyed.
 */
#include "puzzles/ArtefactPicker1.h"

namespace game {

void ArtefactPicker1::reflect(platform::TypeBuilder<ArtefactPicker1>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &ArtefactPicker1::thisObject);
  t.field("Barer", &ArtefactPicker1::Barer);
  t.field("KnigaGUI", &ArtefactPicker1::KnigaGUI);
  t.message("pickup", &PickupSwitch::run);
}

ArtefactPicker1::ArtefactPicker1() : PickupSwitch({{&Barer, Act::On},
                                                   {&KnigaGUI, Act::On},
                                                   {&thisObject, Act::Off}}) {}

}  // namespace game

COGMARCH_REGISTER(game::ArtefactPicker1)
