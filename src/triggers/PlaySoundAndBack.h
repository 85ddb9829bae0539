#pragma once
// A sound that plays forwards or backwards, each time from where the other direction
// stopped: the reverse recording runs the forward sound back (a door creaking open and
// shut). Plain signals alternate; OnPlay and OnPlayReverse fix the direction.

#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"

namespace game {

class PlaySoundAndBack : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlaySoundAndBack";
  static void reflect(platform::TypeBuilder<PlaySoundAndBack>& t);

  platform::Ref<platform::AudioSource> audioSource;  // unset: the own object's
  std::shared_ptr<platform::AudioClip> sound;         // forwards
  std::shared_ptr<platform::AudioClip> soundReverse;  // the same recorded backwards
  float lengthWithoutTrailing = 0;  // playable seconds; 0: the shorter of the two clips

  float position() const { return normalizedTime; }  // 0..1 along the forward sound
  bool nextIsReverse() const { return back; }

  void onCreate() override;
  void OnSignal();
  void OnPlay();
  void OnPlayReverse();

private:
  void FixTime();
  void PlayWithDirection();
  bool back = false;
  float normalizedTime = 0;
};

}  // namespace game
