#pragma once
// The meeting point of a robot's controller and its motor. A controller decides where to
// go and writes the three wishes below; the motor on the same body turns them into
// physics every step. Controllers never touch the body, motors never decide.
//
// Members that drive a rigid body find it on their own object when created; without one
// they say so once, with the object's name, and stand still.

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace game {

class MovementMotor : public platform::Component {
public:
  static constexpr const char* kTypeName = "MovementMotor";
  static void reflect(platform::TypeBuilder<MovementMotor>& t);

  platform::Vec3 movementDirection{0.0f};  // wanted movement, as a fraction of top speed
  platform::Vec3 movementTarget{0.0f};     // world point to head for (motors that steer to a place)
  platform::Vec3 facingDirection{0.0f};    // where to turn; zero: the movement direction

  void onCreate() override;

  platform::RigidBody* body() const { return body_.get(); }

protected:
  // Only its members move anything: a bare base on an object would hold wishes that no one
  // turns into motion, so scenes cannot place it on its own.
  MovementMotor() = default;

  bool needsBody_ = false;  // set by members that move a rigid body

private:
  platform::Ref<platform::RigidBody> body_;
};

// Whichever way the motor should face: the facing wish, else the movement wish.
platform::Vec3 wantedFacing(const MovementMotor& m);

}  // namespace game
