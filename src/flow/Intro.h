#pragma once
// Boot, in the first scene: 8 s after start it goes to the language scene "Intro" on the
// very first start and to "MainMenu" on every later one. The first-start flag is read
// before the wait, so a choice made meanwhile does not change this boot's way.

#include "platform/core/engine.h"

namespace game {

class Intro : public platform::Component {
public:
  static constexpr const char* kTypeName = "Intro";
  static void reflect(platform::TypeBuilder<Intro>&) {}
  platform::Routine startTimed() override;
};

}  // namespace game
