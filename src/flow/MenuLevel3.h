#pragma once
// Reaching this scene opens level 3 of chapter I for good: at start writes "NewLevel3Save" = 1.

#include "flow/StartKeyWriter.h"
#include "flow/progress_keys.h"

namespace game {

class MenuLevel3 : public StartKeyWriter {
public:
  static constexpr const char* kTypeName = "MenuLevel3";
  static void reflect(platform::TypeBuilder<MenuLevel3>& t) { t.base<StartKeyWriter>(); }
  MenuLevel3() : StartKeyWriter(keys::kNewLevel3Save) {}
};

}  // namespace game
