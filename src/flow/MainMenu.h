#pragma once
// The main menu's play button: when pressed, loads the level selection "selectlevel".

#include "flow/SceneButton.h"

namespace game {

class MainMenu : public SceneButton {
public:
  static constexpr const char* kTypeName = "MainMenu";
  static void reflect(platform::TypeBuilder<MainMenu>& t) { t.base<SceneButton>(); }
  MainMenu() : SceneButton(ButtonMoment::Pressed, "selectlevel") {}
};

}  // namespace game
