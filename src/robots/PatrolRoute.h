#pragma once
// A patrol route: its points in walking order and a trigger volume around them, the area in
// which its patrollers may spot the player. Robots register with the route they walk; when
// one of them leaves the volume its sight is told it is outside the interest area.

#include <vector>

#include "platform/core/engine.h"
#include "robots/PatrolPoint.h"

namespace game {

class PatrolRoute : public platform::Component {
public:
  static constexpr const char* kTypeName = "PatrolRoute";
  static void reflect(platform::TypeBuilder<PatrolRoute>& t);

  bool pingPong = false;  // back and forth instead of looping
  std::vector<platform::Ref<PatrolPoint>> patrolPoints;

  void Register(platform::SceneObject& patroller);
  void UnRegister(platform::SceneObject& patroller);
  // The index to head for from `position`: the nearest point, or the one after it when the
  // nearest lies behind along the route. 0 without points.
  int GetClosestPatrolPoint(platform::Vec3 position);
  int pointCount() const { return static_cast<int>(patrolPoints.size()); }
  platform::Vec3 pointPosition(int index) const;  // the point's last known position

  void onVolumeEnter(platform::Collider& other) override { tellPatroller(other, true); }
  void onVolumeLeave(platform::Collider& other) override { tellPatroller(other, false); }

private:
  void tellPatroller(platform::Collider& other, bool inside);
  std::vector<platform::ObjectRef> activePatrollers;
};

}  // namespace game
