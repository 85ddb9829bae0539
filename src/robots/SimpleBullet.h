#pragma once
// A straight bullet: flies forward until its time or its range runs out, then goes back to
// the object cache. The range is not refilled when a cached copy is reused, so for the
// robots' guns it is a budget shared by every flight of that copy; the player's gun sets it
// on each shot to the distance of what its ray hit.

#include "platform/core/engine.h"

namespace game {

class SimpleBullet : public platform::Component {
public:
  static constexpr const char* kTypeName = "SimpleBullet";
  static void reflect(platform::TypeBuilder<SimpleBullet>& t);

  float speed = 10;      // m/s
  float lifeTime = 0.5f; // seconds per flight
  float dist = 10000;    // metres of range left

  void onEnable() override;
  void everyFrame() override;

private:
  float spawnTime = 0;
};

}  // namespace game
