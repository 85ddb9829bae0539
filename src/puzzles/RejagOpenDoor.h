#pragma once
// A door that sets a second thing moving once it has swung: thisObjects plays RC1 after
// the door is open and RC2 after it is shut (a grille that lifts, a lamp that swings).

#include <memory>

#include "puzzles/ToggleDoor.h"

namespace game {

class RejagOpenDoor : public AnimatedDoor {
public:
  static constexpr const char* kTypeName = "RejagOpenDoor";
  static void reflect(platform::TypeBuilder<RejagOpenDoor>& t);

  platform::ObjectRef thisObjects;  // carries the second animation component
  std::shared_ptr<platform::AnimationClip> RC1;  // its clip after opening
  std::shared_ptr<platform::AnimationClip> RC2;  // its clip after closing

private:
  void afterOpening() override;
  void afterClosing() override;
};

}  // namespace game
