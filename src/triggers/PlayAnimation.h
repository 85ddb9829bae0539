#pragma once
// Plays one named clip of its own animation component on a signal.

#include <string>

#include "platform/core/engine.h"

namespace game {

class PlayAnimation : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlayAnimation";
  static void reflect(platform::TypeBuilder<PlayAnimation>& t);

  std::string clip = "MyAnimation";  // a state of the own animation component

  void OnSignal();
};

}  // namespace game
