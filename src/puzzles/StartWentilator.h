#pragma once
// Starting the ventilation: the three fans' rotation components ("fanRotate") are switched
// on, their sounds and the first wave's trigger come, the barrier goes, the switch goes at
// the end of the frame, and the pick sound plays.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class StartWentilator : public platform::Component {
public:
  static constexpr const char* kTypeName = "StartWentilator";
  static void reflect(platform::TypeBuilder<StartWentilator>& t);

  // The rotation component on each fan, found by its name (it belongs to the atmosphere).
  static constexpr const char* kFanRotation = "fanRotate";

  platform::ObjectRef thisObject;  // the switch
  platform::ObjectRef vint;        // the fans
  platform::ObjectRef vint1;
  platform::ObjectRef vint2;
  platform::ObjectRef zvuk;        // their sounds
  platform::ObjectRef zvuk1;
  platform::ObjectRef zvuk2;
  platform::ObjectRef Triggervolna1;
  platform::ObjectRef Barer;
  std::shared_ptr<platform::AudioClip> pickSound;
  platform::Ref<platform::AudioSource> audioEnter;

  void GGame();
};

}  // namespace game
