#pragma once
// Reaching this scene opens level 2 of chapter I for good: at start writes "NewLevel2Save" = 1.

#include "flow/StartKeyWriter.h"
#include "flow/progress_keys.h"

namespace game {

class MenuLevel2 : public StartKeyWriter {
public:
  static constexpr const char* kTypeName = "MenuLevel2";
  static void reflect(platform::TypeBuilder<MenuLevel2>& t) { t.base<StartKeyWriter>(); }
  MenuLevel2() : StartKeyWriter(keys::kNewLevel2Save) {}
};

}  // namespace game
