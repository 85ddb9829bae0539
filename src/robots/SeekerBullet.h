#pragma once
// A homing bullet: it fans out sideways for its first moments, then curves in on the
// player; whatever solid it touches is hurt and pushed, and it leaves an explosion and
// goes back to the object cache.

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"

namespace platform {
class Collider;
}

namespace game {

class SeekerBullet : public platform::Component {
public:
  static constexpr const char* kTypeName = "SeekerBullet";
  static void reflect(platform::TypeBuilder<SeekerBullet>& t);

  float speed = 15;            // m/s
  float lifeTime = 1.5f;       // seconds per flight
  float damageAmount = 5;      // to each Health it touches
  float forceAmount = 5;       // horizontal impulse to each body it touches
  float radius = 1;            // metres of reach
  float seekPrecision = 1.3f;  // how fast it turns towards the player
  uint32_t ignoreLayers = 0;   // layer mask left out of the touch test
  float noise = 0;             // metres of sideways wander of the aim point
  platform::ObjectRef explosionTemplate;

  static constexpr float kFanOutShare = 0.2f;   // of lifeTime: the sideways lean at the start
  static constexpr float kFanOutMinDistance = 3;  // metres: closer than this it no longer leans

  void onEnable() override;
  void everyFrame() override;

private:
  platform::Vec3 dir{0.0f, 0.0f, 1.0f};
  float spawnTime = 0;
  platform::ObjectRef targetObject;
  float sideBias = 0;
  std::vector<platform::Collider*> touched_;  // this frame's overlap, kept to reuse its storage
};

}  // namespace game
