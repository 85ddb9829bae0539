#pragma once
// The stalker that is never seen moving: it jumps between four hidden points (tagged
// "Point1" to "Point4") at random, one jump every cool-down, for the life of the scene.
// While NoKill is off it stands on the point tagged "kill" instead.

#include <string>

#include "platform/core/engine.h"

namespace game {

class Slender : public platform::Component {
public:
  static constexpr const char* kTypeName = "Slender";
  static void reflect(platform::TypeBuilder<Slender>& t);

  bool NoKill = true;
  float coolDown = 0;  // seconds between jumps; 0 counts as 1

  static constexpr int kPoints = 4;
  static constexpr const char* kPointTag = "Point";  // followed by 1 .. kPoints
  static constexpr const char* kKillTag = "kill";

  int jumps() const { return jumps_; }
  const std::string& lastTag() const { return teg; }

  void onCreate() override;
  void start() override;
  void everyPhysicsStep() override;

private:
  void teleport();
  void moveTo(const std::string& tag);

  platform::ObjectRef target;
  platform::ObjectRef myTransform;
  std::string teg;
  int rand = 0;
  float attackTimer = 0;
  int jumps_ = 0;
  unsigned warnedTags_ = 0;  // bit 0: the kill point, bit n: point n
};

}  // namespace game
