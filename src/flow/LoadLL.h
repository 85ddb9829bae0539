#pragma once
// When pressed, loads the loading screen of level 1, "Load1".

#include "flow/SceneButton.h"

namespace game {

class LoadLL : public SceneButton {
public:
  static constexpr const char* kTypeName = "LoadLL";
  static void reflect(platform::TypeBuilder<LoadLL>& t) { t.base<SceneButton>(); }
  LoadLL() : SceneButton(ButtonMoment::Pressed, "Load1") {}
};

}  // namespace game
