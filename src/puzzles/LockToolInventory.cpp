/*
 * Exposes the carried tools as plain data, a list of name and count records, for other code to
 * read.
 */
#include "puzzles/LockToolInventory.h"

namespace game {

void Inventory::reflect(platform::RecordBuilder<Inventory>& r) {
  r.field("tool", &Inventory::tool).field("count", &Inventory::count);
}

void LockToolInventory::reflect(platform::TypeBuilder<LockToolInventory>& t) {
  t.field("inventory", &LockToolInventory::inventory);
}

COGMARCH_REGISTER(game::LockToolInventory)

}  // namespace game
