#pragma once
// When pressed, back to "MainMenu".

#include "flow/SceneButton.h"

namespace game {

class Back : public SceneButton {
public:
  static constexpr const char* kTypeName = "Back";
  static void reflect(platform::TypeBuilder<Back>& t) { t.base<SceneButton>(); }
  Back() : SceneButton(ButtonMoment::Pressed, "MainMenu") {}
};

}  // namespace game
