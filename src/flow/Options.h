#pragma once
// When pressed, loads the options scene "Options".

#include "flow/SceneButton.h"

namespace game {

class Options : public SceneButton {
public:
  static constexpr const char* kTypeName = "Options";
  static void reflect(platform::TypeBuilder<Options>& t) { t.base<SceneButton>(); }
  Options() : SceneButton(ButtonMoment::Pressed, "Options") {}
};

}  // namespace game
