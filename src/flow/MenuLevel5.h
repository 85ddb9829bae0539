#pragma once
// Reaching this scene opens level 5 of chapter I for good: at start writes "NewLevel5Save" = 1.

#include "flow/StartKeyWriter.h"
#include "flow/progress_keys.h"

namespace game {

class MenuLevel5 : public StartKeyWriter {
public:
  static constexpr const char* kTypeName = "MenuLevel5";
  static void reflect(platform::TypeBuilder<MenuLevel5>& t) { t.base<StartKeyWriter>(); }
  MenuLevel5() : StartKeyWriter(keys::kNewLevel5Save) {}
};

}  // namespace game
