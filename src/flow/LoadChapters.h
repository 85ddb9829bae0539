#pragma once
// When pressed, loads the chapter II selection "selectlevel2".

#include "flow/SceneButton.h"

namespace game {

class LoadChapters : public SceneButton {
public:
  static constexpr const char* kTypeName = "LoadChapters";
  static void reflect(platform::TypeBuilder<LoadChapters>& t) { t.base<SceneButton>(); }
  LoadChapters() : SceneButton(ButtonMoment::Pressed, "selectlevel2") {}
};

}  // namespace game
