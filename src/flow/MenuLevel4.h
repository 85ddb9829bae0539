#pragma once
// Reaching this scene opens level 4 of chapter I for good: at start writes "NewLevel4Save" = 1.

#include "flow/StartKeyWriter.h"
#include "flow/progress_keys.h"

namespace game {

class MenuLevel4 : public StartKeyWriter {
public:
  static constexpr const char* kTypeName = "MenuLevel4";
  static void reflect(platform::TypeBuilder<MenuLevel4>& t) { t.base<StartKeyWriter>(); }
  MenuLevel4() : StartKeyWriter(keys::kNewLevel4Save) {}
};

}  // namespace game
