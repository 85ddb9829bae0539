/*
 * Keeps the state of a chase between calls: a latch for standing still near the player and a timer
 * that spaces out the sight checks.
 */
#include "robots/RobotPursuit.h"

#include "robots/AI.h"

namespace game {

void RobotPursuit::reflect(platform::RecordBuilder<RobotPursuit>& r) {
  r.state("inRange", &RobotPursuit::inRange);
  r.state("nextRaycastTime", &RobotPursuit::nextRaycastTime);
  r.state("lastRaycastSuccessfulTime", &RobotPursuit::lastRaycastSuccessfulTime);
  r.state("noticeTime", &RobotPursuit::noticeTime);
}

// With limits 3 and 5, a robot coming closer walks at 4, stops at 2.9, still stands when the
// distance is 4 again, and walks at 5.1.
bool RobotPursuit::approach(float dist, float minDist, float maxDist) {
  if (inRange && dist <= maxDist) return false;
  inRange = false;
  if (dist < minDist) {
    inRange = true;
    return false;
  }
  return true;
}

// The next look is counted from this one, so a late call moves the schedule. A null `ai` uses up
// the look and sees nothing.
bool RobotPursuit::lookDue(float now, AI* ai, bool& seen) {
  seen = false;
  if (now <= nextRaycastTime) return false;
  nextRaycastTime = now + 1;
  seen = ai && ai->CanSeePlayer();
  if (seen) lastRaycastSuccessfulTime = now;
  return true;
}

platform::Vec3 flatDirection(platform::Vec3 from, platform::Vec3 to, float& distance) {
  platform::Vec3 d = to - from;
  d.y = 0;
  distance = glm::length(d);
  // Points on the same vertical line have no direction; the zero vector avoids dividing by zero.
  return distance > 0 ? d / distance : platform::Vec3(0.0f);
}

}  // namespace game
