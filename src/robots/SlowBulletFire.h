#pragma once
// The robots' gun: while firing, it spawns bullets from the object cache at a set rate,
// each turned by a small random spread, and plays its shot sound. The mech fires it shot
// by shot with the message "Fire".

#include <memory>

#include "platform/audio/clip.h"
#include "platform/core/engine.h"

namespace game {

class SlowBulletFire : public platform::Component {
public:
  static constexpr const char* kTypeName = "SlowBulletFire";
  static void reflect(platform::TypeBuilder<SlowBulletFire>& t);

  platform::ObjectRef bulletTemplate;
  float frequency = 2;     // shots per second while firing
  float coneAngle = 1.5f;  // degrees of random spread about x and y
  std::shared_ptr<platform::AudioClip> fireSound;
  bool firing = false;

  void onCreate() override;
  void everyFrame() override;
  void Fire();  // one shot now, firing or not
  void OnStartFire() { firing = true; }
  void OnStopFire() { firing = false; }

protected:
  // Seconds that must have passed since the last shot before the next.
  virtual double shotInterval() const { return 1.0 / frequency; }
  virtual void afterShot() {}

  float lastFireTime = -1;
};

// A random turn within ±coneAngle about x, then about y (drawn in that order).
platform::Quat coneSpread(platform::Random& random, float coneAngle);

}  // namespace game
