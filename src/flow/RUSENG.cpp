/*
 * Compares the stored language key with the Russian and then the English value at start; each
 * match switches both objects, one on and the other off.
 */
#include "flow/RUSENG.h"

#include "flow/progress_keys.h"
#include "flow/switching.h"

namespace game {

void RUSENG::reflect(platform::TypeBuilder<RUSENG>& t) {
  t.field("thisObjectENG", &RUSENG::thisObjectENG);
  t.field("thisObjectRU", &RUSENG::thisObjectRU);
}

void RUSENG::start() {
  if (readKey(*this, keys::kNewLengiu) == keys::kRussian) {
    switchOff(thisObjectENG);
    switchOn(thisObjectRU);
  }
  if (readKey(*this, keys::kNewLengiu) == keys::kEnglish) {
    switchOn(thisObjectENG);
    switchOff(thisObjectRU);
  }
}

COGMARCH_REGISTER(game::RUSENG)

}  // namespace game
