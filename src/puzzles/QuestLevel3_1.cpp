/*
 * Binds "pickup" to a two-step list run by PickupSwitch.
 */
#include "puzzles/QuestLevel3_1.h"

namespace game {

void QuestLevel3_1::reflect(platform::TypeBuilder<QuestLevel3_1>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &QuestLevel3_1::thisObject);
  t.field("thisObjects", &QuestLevel3_1::thisObjects);
  t.message("pickup", &PickupSwitch::run);
}

// The new object is switched on before the item is destroyed, so the last step has nothing left to
// do after it.
QuestLevel3_1::QuestLevel3_1() : PickupSwitch({{&thisObjects, Act::On},
                                               {&thisObject, Act::DestroyNow}}) {}

}  // namespace game

COGMARCH_REGISTER(game::QuestLevel3_1)
