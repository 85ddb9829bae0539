#pragma once
// The level 4 button: open once "NewLevel4Save" is 1; then the renderer of "Level4Locked" is
// switched on at start and a release loads "Load4".

#include "flow/LevelButton.h"
#include "flow/progress_keys.h"

namespace game {

class Level4Buttn : public LevelButton {
public:
  static constexpr const char* kTypeName = "Level4Buttn";
  static void reflect(platform::TypeBuilder<Level4Buttn>& t) { t.base<LevelButton>(); }
  Level4Buttn() : LevelButton(keys::kNewLevel4Save, "Level4Locked", UnlockedLook::ShowRenderer, "Load4") {}
};

}  // namespace game
