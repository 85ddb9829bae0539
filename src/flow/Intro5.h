#pragma once
// The long intro: 35 s after start it fades to black at 0.2 per second for 4 s, then loads
// "MainMenu" in the background. The fade and the load run in their own routine, "win".

#include "platform/core/engine.h"

namespace game {

class Intro5 : public platform::Component {
public:
  static constexpr const char* kTypeName = "Intro5";
  static void reflect(platform::TypeBuilder<Intro5>& t);
  platform::Routine startTimed() override;
  platform::Routine win();
};

}  // namespace game
