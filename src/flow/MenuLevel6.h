#pragma once
// Reaching this scene opens level 6 of chapter I for good: at start writes "NewLevel6Save" = 1.

#include "flow/StartKeyWriter.h"
#include "flow/progress_keys.h"

namespace game {

class MenuLevel6 : public StartKeyWriter {
public:
  static constexpr const char* kTypeName = "MenuLevel6";
  static void reflect(platform::TypeBuilder<MenuLevel6>& t) { t.base<StartKeyWriter>(); }
  MenuLevel6() : StartKeyWriter(keys::kNewLevel6Save) {}
};

}  // namespace game
