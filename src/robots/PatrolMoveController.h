#pragma once
// The lost-track behaviour of the walking robots: walks its route from point to point,
// looping or back and forth, starting at the point ahead of wherever it was switched on.

#include "platform/core/engine.h"
#include "robots/MovementMotor.h"
#include "robots/PatrolRoute.h"

namespace game {

class PatrolMoveController : public platform::Component {
public:
  static constexpr const char* kTypeName = "PatrolMoveController";
  static void reflect(platform::TypeBuilder<PatrolMoveController>& t);

  platform::Ref<MovementMotor> motor;
  platform::Ref<PatrolRoute> patrolRoute;
  float patrolPointRadius = 0.5f;  // metres (horizontal) at which a point counts as reached

  void start() override;
  void onEnable() override;
  void onDestroy() override;
  void everyFrame() override;

  int nextPoint() const { return nextPatrolPoint; }
  int direction() const { return patrolDirection; }

private:
  platform::SceneObject* body() const;
  void advance();

  platform::ObjectRef character;
  int nextPatrolPoint = 0;
  int patrolDirection = 1;
};

}  // namespace game
