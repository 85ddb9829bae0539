#pragma once
// The lock tools the player carries, on the player object. It does nothing itself: a lock
// container compares a lock's required tool with these names when it decides whether the
// player may open that lock.

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace game {

struct Inventory {
  static constexpr const char* kRecordName = "Inventory";
  static void reflect(platform::RecordBuilder<Inventory>& r);

  std::string tool = "lockpicks";  // matched against a lock's requiredTool
  int count = 1;                   // how many the player carries
};

class LockToolInventory : public platform::Component {
public:
  static constexpr const char* kTypeName = "LockToolInventory";
  static void reflect(platform::TypeBuilder<LockToolInventory>& t);

  std::vector<Inventory> inventory;
};

}  // namespace game
