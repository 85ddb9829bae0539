#pragma once
// What the spider's and the mech's attack behaviours share: the horizontal way to the
// player, the stand-off with hysteresis, and the once-a-second look that decides when the
// player has been lost.

#include "platform/core/engine.h"

namespace game {

class AI;

struct RobotPursuit {
  static constexpr const char* kRecordName = "RobotPursuit";
  static void reflect(platform::RecordBuilder<RobotPursuit>& r);

  bool inRange = false;
  float nextRaycastTime = 0;
  float lastRaycastSuccessfulTime = 0;
  float noticeTime = 0;

  // Standing off: stops inside `minDist`, and moves again only beyond `maxDist`.
  // Returns whether to walk towards the player.
  bool approach(float dist, float minDist, float maxDist);
  // Once a second: true when the look happens now; `seen` tells whether the player was seen.
  bool lookDue(float now, AI* ai, bool& seen);
};

// The horizontal unit vector from `from` to `to` and the horizontal distance.
platform::Vec3 flatDirection(platform::Vec3 from, platform::Vec3 to, float& distance);

}  // namespace game
