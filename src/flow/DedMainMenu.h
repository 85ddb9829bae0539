#pragma once
// On the death screen, when pressed, back to "MainMenu".

#include "flow/SceneButton.h"

namespace game {

class DedMainMenu : public SceneButton {
public:
  static constexpr const char* kTypeName = "DedMainMenu";
  static void reflect(platform::TypeBuilder<DedMainMenu>& t) { t.base<SceneButton>(); }
  DedMainMenu() : SceneButton(ButtonMoment::Pressed, "MainMenu") {}
};

}  // namespace game
