#pragma once
// A damage zone: every body inside, except those on ignored layers, is hurt on entry and
// again in every physics step it stays, by a message (by default "Damage" with the amount),
// with a random hit sound.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"

namespace game {

class Trigger_Damage : public platform::Component {
public:
  static constexpr const char* kTypeName = "Trigger_Damage";
  static void reflect(platform::TypeBuilder<Trigger_Damage>& t);

  float DamageHigh = 0.01f;  // upper bound of a hit; the fixed amount without VaryDamage
  float DamageLow = 0.001f;  // lower bound of a hit
  std::string DamageMethodName = "Damage";  // message sent to the body, float argument
  bool VaryDamage = true;
  std::vector<std::shared_ptr<platform::AudioClip>> m_DamageSounds;  // one at random per hit
  platform::Vec2 SoundDamagePitch{1.0f, 1.5f};  // random pitch bounds (x lower, y upper), times the time scale
  uint32_t ignoreMask = 0;  // bodies on these layers are never hurt

  float lastDamage() const { return Damage; }

  void start() override;
  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeStay(platform::Collider& other) override;

protected:
  platform::Ref<platform::AudioSource> m_Audio;  // this object's, found at start

private:
  void hurt(platform::Collider& other);
  float Damage = 0;  // the last hit
};

}  // namespace game
