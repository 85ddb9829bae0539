#pragma once
// The level 2 button: open once "NewLevel2Save" is 1; then the lock picture "Level2Locked"
// is removed at start and a release loads "Load2".

#include "flow/LevelButton.h"
#include "flow/progress_keys.h"

namespace game {

class Level2Buttn : public LevelButton {
public:
  static constexpr const char* kTypeName = "Level2Buttn";
  static void reflect(platform::TypeBuilder<Level2Buttn>& t) { t.base<LevelButton>(); }
  Level2Buttn() : LevelButton(keys::kNewLevel2Save, "Level2Locked", UnlockedLook::HideObject, "Load2") {}
};

}  // namespace game
