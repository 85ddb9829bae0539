#pragma once
// On the death screen, when pressed, loads the continue scene "Continue".

#include "flow/SceneButton.h"

namespace game {

class DeadContinue : public SceneButton {
public:
  static constexpr const char* kTypeName = "DeadContinue";
  static void reflect(platform::TypeBuilder<DeadContinue>& t) { t.base<SceneButton>(); }
  DeadContinue() : SceneButton(ButtonMoment::Pressed, "Continue") {}
};

}  // namespace game
