#pragma once
// The level 6 button: open once "NewLevel6Save" is 1; then the renderer of "Level6Locked" is
// switched on at start and a release loads "Load6".

#include "flow/LevelButton.h"
#include "flow/progress_keys.h"

namespace game {

class Level6Buttn : public LevelButton {
public:
  static constexpr const char* kTypeName = "Level6Buttn";
  static void reflect(platform::TypeBuilder<Level6Buttn>& t) { t.base<LevelButton>(); }
  Level6Buttn() : LevelButton(keys::kNewLevel6Save, "Level6Locked", UnlockedLook::ShowRenderer, "Load6") {}
};

}  // namespace game
