#pragma once
// The level 5 button: open once "NewLevel5Save" is 1; then the renderer of "Level5Locked" is
// switched on at start and a release loads "Load5".

#include "flow/LevelButton.h"
#include "flow/progress_keys.h"

namespace game {

class Level5Buttn : public LevelButton {
public:
  static constexpr const char* kTypeName = "Level5Buttn";
  static void reflect(platform::TypeBuilder<Level5Buttn>& t) { t.base<LevelButton>(); }
  Level5Buttn() : LevelButton(keys::kNewLevel5Save, "Level5Locked", UnlockedLook::ShowRenderer, "Load5") {}
};

}  // namespace game
