#pragma once
// A lone kamikaze buzzer: chases the player and zaps whenever it is close and facing them,
// at most every one to two seconds. Close in, it veers off towards the world origin until it
// is out of reach again, which makes it swoop past rather than hover on the player.

#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/renderers.h"
#include "robots/MovementMotor.h"

namespace game {

class BuzzerKamikazeControllerAndAi : public platform::Component {
public:
  static constexpr const char* kTypeName = "BuzzerKamikazeControllerAndAi";
  static void reflect(platform::TypeBuilder<BuzzerKamikazeControllerAndAi>& t);

  platform::Ref<MovementMotor> motor;
  platform::Ref<platform::LineRenderer> electricArc;
  std::shared_ptr<platform::AudioClip> zapSound;
  float damageAmount = 5;

  static constexpr float kThreatRange = 2;  // metres

  void onCreate() override;
  void start() override;
  void everyFrame() override;

private:
  platform::Routine arc();

  platform::ObjectRef player;
  platform::ObjectRef character;
  platform::Vec3 spawnPos{0.0f};
  bool threatRange = false;
  platform::Vec3 direction{0.0f};
  float rechargeTimer = 1;
  platform::Ref<platform::AudioSource> audioSource;
  platform::Vec3 zapNoise{0.0f};
};

}  // namespace game
