/*
 * At start the stored language decides which of two groups of three scene objects goes off and
 * which comes on.
 */
#include "flow/RUSENGDell.h"

#include "flow/progress_keys.h"
#include "flow/switching.h"

namespace game {

void RUSENGDell::reflect(platform::TypeBuilder<RUSENGDell>& t) {
  t.field("thisObjectENG", &RUSENGDell::thisObjectENG);
  t.field("thisObjectENG1", &RUSENGDell::thisObjectENG1);
  t.field("thisObjectENG2", &RUSENGDell::thisObjectENG2);
  t.field("thisObjectRU", &RUSENGDell::thisObjectRU);
  t.field("thisObjectRU1", &RUSENGDell::thisObjectRU1);
  t.field("thisObjectRU2", &RUSENGDell::thisObjectRU2);
  t.field("thisObject", &RUSENGDell::thisObject);
}

void RUSENGDell::start() {
  // A Russian match returns early, so the key is read a second time only when this test fails.
  if (readKey(*this, keys::kNewLengiu) == keys::kRussian) {
    // The list holds pointers to the fields, so the loop works on the fields themselves and copies
    // no ObjectRef.
    for (auto* o : {&thisObjectENG, &thisObjectENG1, &thisObjectENG2}) switchOff(*o);
    for (auto* o : {&thisObjectRU, &thisObjectRU1, &thisObjectRU2}) switchOn(*o);
    return;
  }
  if (readKey(*this, keys::kNewLengiu) == keys::kEnglish) {
    for (auto* o : {&thisObjectRU, &thisObjectRU1, &thisObjectRU2}) switchOff(*o);
    for (auto* o : {&thisObjectENG, &thisObjectENG1, &thisObjectENG2}) switchOn(*o);
  }
}

COGMARCH_REGISTER(game::RUSENGDell)

}  // namespace game
