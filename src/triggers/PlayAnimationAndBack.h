#pragma once
// A door-like animation: each plain signal plays it the other way from where it stands;
// OnPlay and OnPlayReverse fix the direction.

#include <string>

#include "platform/core/engine.h"

namespace platform {
class AnimationState;
}

namespace game {

class PlayAnimationAndBack : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlayAnimationAndBack";
  static void reflect(platform::TypeBuilder<PlayAnimationAndBack>& t);

  std::string clip = "MyAnimation";  // a state of the own animation component
  float speed = 1;                   // playback speed; its sign is the next play's direction

  void OnSignal();
  void OnPlay();
  void OnPlayReverse();

private:
  platform::AnimationState* state() const;
  void FixTime();
  void PlayWithSpeed();
};

}  // namespace game
