#pragma once
// An artefact taken through the scene's wiring (a lock container, a signal): the pick
// sound, one off ArtefactCounter's count, its note shown and the artefact put away. The
// note is hidden from the start until then.

#include <memory>

#include "puzzles/PickupSwitch.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class ArtefactPickerr : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ArtefactPickerr";
  static void reflect(platform::TypeBuilder<ArtefactPickerr>& t);
  ArtefactPickerr();

  platform::ObjectRef thisObject;  // the artefact put away
  platform::ObjectRef Zapiska;     // the note shown after the pickup
  std::shared_ptr<platform::AudioClip> pickSound;
  platform::Ref<platform::AudioSource> audioEnter;

  void start() override;
  void run() override;
};

}  // namespace game
