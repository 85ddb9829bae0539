#pragma once
// A switch of the level: the other state comes (thisObject1), the present one and its
// monster go, and the pick sound plays.

#include <memory>

#include "puzzles/PickupSwitch.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class ON1OBJ : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ON1OBJ";
  static void reflect(platform::TypeBuilder<ON1OBJ>& t);
  ON1OBJ();

  platform::ObjectRef thisObject;
  platform::ObjectRef thisObject1;
  platform::ObjectRef monstr;
  std::shared_ptr<platform::AudioClip> pickSound;
  platform::Ref<platform::AudioSource> audioEnter;

  void run() override;
};

}  // namespace game
