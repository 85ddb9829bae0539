#pragma once
// From the chapter II selection, when pressed, back to "selectlevel".

#include "flow/SceneButton.h"

namespace game {

class BackII : public SceneButton {
public:
  static constexpr const char* kTypeName = "BackII";
  static void reflect(platform::TypeBuilder<BackII>& t) { t.base<SceneButton>(); }
  BackII() : SceneButton(ButtonMoment::Pressed, "selectlevel") {}
};

}  // namespace game
