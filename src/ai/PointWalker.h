#pragma once
// Creatures that walk (or fly) a list of points at a steady speed and stop to stare at the
// player whenever the player comes close. The first entry of the list is taken by the
// creature itself, so the walk starts at the second entry and a loop skips the first. Each
// member fixes when it moves (the walker every physics step, the flyer every frame) and the
// clips it shows.

#include <vector>

#include "platform/core/engine.h"

namespace game {

class PointWalker : public platform::Component {
public:
  static constexpr const char* kTypeName = "PointWalker";
  static void reflect(platform::TypeBuilder<PointWalker>& t);

  std::vector<platform::ObjectRef> Waypoint;  // entry 0 becomes the creature itself
  float speed = 4;                            // m/s
  bool loop = true;                           // start over after the last point
  float distance = 5;                         // the player is close at this many whole metres or less

  static constexpr float kReached = 1.0f;  // metres from a point that count as there

  int currentPoint() const { return currentWaypoint; }
  bool staring() const { return staring_; }

  void onCreate() override;
  void start() override;

protected:
  PointWalker(const char* movingClip, const char* standingClip)
      : movingClip_(movingClip), standingClip_(standingClip) {}
  void walk();

private:
  void crossFade(const char* clip);

  int currentWaypoint = 0;
  platform::ObjectRef other;
  const char* movingClip_;
  const char* standingClip_;
  bool staring_ = false;
  bool warnedNoPoints_ = false;
  bool warnedUnsetPoint_ = false;
  bool warnedNoPlayer_ = false;
  bool warnedNoBody_ = false;
};

}  // namespace game
