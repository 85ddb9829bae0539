#pragma once
// The robots' gun with an uneven rhythm: after every shot the next one is held back by a
// random extra pause of up to `noisiness` seconds.

#include "robots/SlowBulletFire.h"

namespace game {

class SlowBulletFireWithNoise : public SlowBulletFire {
public:
  static constexpr const char* kTypeName = "SlowBulletFireWithNoise";
  static void reflect(platform::TypeBuilder<SlowBulletFireWithNoise>& t);

  float noisiness = 2;  // seconds: the largest extra pause

protected:
  double shotInterval() const override { return 1.0 / frequency + nextFireNoise; }
  void afterShot() override { nextFireNoise = engine().random().value() * noisiness; }

private:
  float nextFireNoise = 1;
};

}  // namespace game
