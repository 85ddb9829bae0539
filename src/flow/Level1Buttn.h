#pragma once
// Level 1 is always open: when released, loads "pr".

#include "flow/SceneButton.h"

namespace game {

class Level1Buttn : public SceneButton {
public:
  static constexpr const char* kTypeName = "Level1Buttn";
  static void reflect(platform::TypeBuilder<Level1Buttn>& t) { t.base<SceneButton>(); }
  Level1Buttn() : SceneButton(ButtonMoment::Released, "pr") {}
};

}  // namespace game
