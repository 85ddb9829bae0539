#pragma once
// An artefact taken by tapping it within reach: a tap (press) on its collider while the
// object named "Player" is less than 2 m away runs pickup, which plays the pick sound,
// counts the artefact off ArtefactCounter's count, shows its note picture and removes the
// artefact at once. The note picture is hidden from the start until then.
//
// ArtefactPicker2, ArtefactPicker3 and ArtefactPicker4 are the same picker under the names
// the levels use.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class AudioClip;
class AudioSource;
class ScreenTexture;
}  // namespace platform

namespace game {

class ArtefactTapPicker : public platform::Component {
public:
  static constexpr const char* kTypeName = "ArtefactTapPicker";
  static void reflect(platform::TypeBuilder<ArtefactTapPicker>& t);

  static constexpr const char* kPlayerName = "Player";
  static constexpr float kReach = 2.0f;  // metres, from this object to the player; strictly less

  platform::ObjectRef thisObject;  // the artefact removed
  platform::Ref<platform::ScreenTexture> Zapiska;  // the note picture; switched through its object
  std::shared_ptr<platform::AudioClip> pickSound;
  platform::Ref<platform::AudioSource> audioEnter;

  void start() override;
  void onPointerDown() override;
  void pickup();

protected:
  ArtefactTapPicker() = default;
};

}  // namespace game
