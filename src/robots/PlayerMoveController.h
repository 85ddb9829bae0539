#pragma once
// The robot-level player's controls. Two on-screen sticks, copies of one template: the left
// one walks, the right one turns the body to aim. Both act relative to the camera's heading
// at start. The camera follows the body at the offset it had at creation, leading a little
// in the aiming direction.
//
// The sticks show only to a player on touch (a phone, or a finger seen on the screen) and
// while the game runs; they look like the rig's (TouchLook).
//
// On a device with a mouse, or without sticks, the keyboard walks ("Horizontal" and
// "Vertical") whenever the left stick is idle, and the body faces the point of the ground
// under the pointer whenever the right stick is idle.

#include "platform/core/engine.h"
#include "platform/packages/touch_controls.h"
#include "platform/render/camera.h"
#include "robots/MovementMotor.h"

namespace game {

class PlayerMoveController : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlayerMoveController";
  static void reflect(platform::TypeBuilder<PlayerMoveController>& t);

  platform::Ref<MovementMotor> motor;
  platform::ObjectRef character;         // the body the camera follows; the own object when empty
  platform::ObjectRef joystickTemplate;  // one on-screen TouchStick; copied twice
  float cameraSmoothing = 0.01f;         // seconds of smoothing of the camera follow
  float cameraPreview = 2;               // metres of camera lead per unit of aim

  static constexpr const char* kLeftStickName = "Joystick Left";
  static constexpr const char* kRightStickName = "Joystick Right";
  // The screen height (pixels, the shorter side) the stick template's inset is drawn for.
  static constexpr float kStickScreenHeight = 720;

  void onCreate() override;
  void start() override;
  void everyFrame() override;
  void onEnable() override;
  void onDisable() override;

  platform::TouchStick* leftStick() const { return joystickLeft.get(); }
  platform::TouchStick* rightStick() const { return joystickRight.get(); }

private:
  void switchSticks(bool on);
  void showSticks();  // on exactly while switched on, the player is on touch and the game runs
  platform::Vec2 walkInput() const;
  platform::Vec3 aimInput() const;  // world, horizontal
  platform::Vec3 fromScreen(platform::Vec2 stick) const;

  platform::Ref<platform::Camera> mainCamera;
  platform::ObjectRef mainCameraTransform;
  platform::Ref<platform::TouchStick> joystickLeft, joystickRight;
  platform::ObjectRef joystickRightGO;
  platform::Vec3 cameraVelocity{0.0f};
  platform::Vec3 initOffsetToPlayer{0.0f};
  platform::Quat screenMovementSpace{1, 0, 0, 0};
  platform::Vec3 screenMovementForward{0, 0, 1};
  platform::Vec3 screenMovementRight{1, 0, 0};
  bool sticksOn_ = true;  // the controller's own switch (off at the level exit, in the text adventure)
};

}  // namespace game
