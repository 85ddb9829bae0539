#pragma once
// The level 3 button: open once "NewLevel3Save" is 1; then the renderer of "Level3Locked" is
// switched on at start and a release loads "Load3".

#include "flow/LevelButton.h"
#include "flow/progress_keys.h"

namespace game {

class Level3Buttn : public LevelButton {
public:
  static constexpr const char* kTypeName = "Level3Buttn";
  static void reflect(platform::TypeBuilder<Level3Buttn>& t) { t.base<LevelButton>(); }
  Level3Buttn() : LevelButton(keys::kNewLevel3Save, "Level3Locked", UnlockedLook::ShowRenderer, "Load3") {}
};

}  // namespace game
