/*
 * Turns stick, keyboard and pointer input into a walking and a facing direction, hands both to the
 * motor and moves the camera after the character. onCreate resolves the references, records the
 * camera offset and spawns the sticks; start then sizes and places them and fixes the screen axes.
 * everyFrame relies on that setup: walkInput and aimInput read the devices, fromScreen turns stick
 * values into world directions, and the facing direction also shifts the camera target.
 */
#include "robots/PlayerMoveController.h"

#include <limits>

#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/render/text.h"
#include "player/TouchLook.h"
#include "player/touch_ui.h"

namespace game {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

void PlayerMoveController::reflect(platform::TypeBuilder<PlayerMoveController>& t) {
  t.field("motor", &PlayerMoveController::motor);
  t.field("character", &PlayerMoveController::character);
  t.field("joystickTemplate", &PlayerMoveController::joystickTemplate);
  t.field("cameraSmoothing", &PlayerMoveController::cameraSmoothing);
  t.field("cameraPreview", &PlayerMoveController::cameraPreview);
  t.state("mainCamera", &PlayerMoveController::mainCamera);
  t.state("mainCameraTransform", &PlayerMoveController::mainCameraTransform);
  t.state("joystickLeft", &PlayerMoveController::joystickLeft);
  t.state("joystickRight", &PlayerMoveController::joystickRight);
  t.state("joystickRightGO", &PlayerMoveController::joystickRightGO);
  t.state("cameraVelocity", &PlayerMoveController::cameraVelocity);
  t.state("initOffsetToPlayer", &PlayerMoveController::initOffsetToPlayer);
  t.state("screenMovementSpace", &PlayerMoveController::screenMovementSpace);
  t.state("screenMovementForward", &PlayerMoveController::screenMovementForward);
  t.state("screenMovementRight", &PlayerMoveController::screenMovementRight);
}

void PlayerMoveController::onCreate() {
  if (MovementMotor* m = motor.get()) {
    m->movementDirection = Vec3(0.0f);
    m->facingDirection = Vec3(0.0f);
  }
  mainCamera = platform::Camera::main(engine());
  if (mainCamera) mainCameraTransform = &mainCamera->object();
  // Must come before the offset is taken, because the next line dereferences character.
  if (!character) character = &object();
  // Measured once and kept: a camera at (3, 12, -4) over a character at (3, 2, 2) gives (0, 10,
  // -6).
  if (SceneObject* cam = mainCameraTransform.get()) initOffsetToPlayer = cam->position() - character->position();

  if (SceneObject* stick = joystickTemplate.get()) {
    SceneObject* left = engine().spawn(*stick);
    left->setName(kLeftStickName);
    joystickLeft = left->getComponent<platform::TouchStick>();
    SceneObject* right = engine().spawn(*stick);
    right->setName(kRightStickName);
    joystickRightGO = right;
    joystickRight = right->getComponent<platform::TouchStick>();
    // They look like the rig's sticks, a ring and a knob, and show like them: only to a
    // player on touch, never to mouse and keys.
    for (SceneObject* copy : {left, right})
      if (!copy->getComponent<TouchLook>()) copy->addComponent<TouchLook>();
    // Brings the fresh copies to the wanted state at once, whatever state they were spawned in.
    showSticks();
  }
}

void PlayerMoveController::start() {
  // The template is drawn for a screen 720 pixels high at the player's touch size 100: other
  // screens and sizes scale it, so the sticks keep their share of a small screen.
  const float scale = touch::sizeUnit(engine()) / kStickScreenHeight;
  // Position and size scale together: at a scale of 0.5 an inset of 60, 60, 200, 200 becomes 30,
  // 30, 100, 100.
  for (platform::TouchStick* s : {joystickLeft.get(), joystickRight.get()})
    if (s && scale != 1.0f) {
      const platform::Rect r = s->pixelInset();
      s->setPixelInset(platform::Rect{r.x * scale, r.y * scale, r.width * scale, r.height * scale});
    }
  // The right stick sits as far from the right edge as the left one from the left edge.
  if (platform::TouchStick* right = joystickRight.get()) {
    // The configured width serves only when there is no device module.
    float width = engine().config().screenWidth;
    if (auto* device = engine().module<platform::Device>()) width = float(device->screenWidth());
    platform::Rect inset = right->pixelInset();
    // Needs the inset already scaled. On a 1280 pixel screen, x 30 and width 100 give 1150, so the
    // stick ends at 1250, 30 short of the edge.
    inset.x = width - inset.x - inset.width;
    right->setPixelInset(inset);
  }
  // Only the yaw is taken, so a camera looking down does not tilt the walking axes into the
  // ground. Without a camera the axes are the world's.
  float yaw = mainCameraTransform ? mainCameraTransform->eulerAngles().y : 0.0f;
  screenMovementSpace = platform::quatFromEuler(Vec3(0, yaw, 0));
  screenMovementForward = screenMovementSpace * platform::kForward;
  screenMovementRight = screenMovementSpace * platform::kRight;
}

void PlayerMoveController::onEnable() { switchSticks(true); }
void PlayerMoveController::onDisable() { switchSticks(false); }

// The switch is stored apart from the touch state, so showSticks can combine the two afresh each
// time.
void PlayerMoveController::switchSticks(bool on) {
  sticksOn_ = on;
  showSticks();
}

void PlayerMoveController::showSticks() {
  const bool shown = sticksOn_ && touch::controlsShown(engine());
  for (platform::TouchStick* s : {joystickLeft.get(), joystickRight.get()})
    if (s && s->enabled() != shown) s->setEnabled(shown);
}

// Both axes come from a pure yaw, so the result is horizontal. A stick at (0, 1) gives
// screenMovementForward itself.
Vec3 PlayerMoveController::fromScreen(Vec2 stick) const {
  return stick.x * screenMovementRight + stick.y * screenMovementForward;
}

// The left stick replaces the keyboard rather than adding to it: the axes are read only while the
// stick is exactly centred. Without an input module the result is zero.
Vec2 PlayerMoveController::walkInput() const {
  Vec2 walk = joystickLeft ? joystickLeft->position() : Vec2(0.0f);
  if (walk != Vec2(0.0f)) return walk;
  auto* input = engine().module<platform::Input>();
  return input ? Vec2(input->axis("Horizontal"), input->axis("Vertical")) : Vec2(0.0f);
}

// Tries the right stick first, then the pointer. A stick direction keeps its length, so half a
// push gives half the camera lead; a pointer direction has length 1, or 0 when there is nothing to
// aim at.
Vec3 PlayerMoveController::aimInput() const {
  Vec2 stick = joystickRight ? joystickRight->position() : Vec2(0.0f);
  if (stick != Vec2(0.0f)) return fromScreen(stick);
  auto* input = engine().module<platform::Input>();
  platform::Camera* camera = mainCamera.get();
  // A finger on a touch screen is no pointer to aim at: there only the stick aims.
  if (!input || !camera || input->touchSupported() || !input->pointerPresent()) return Vec3(0.0f);
  platform::Ray ray = camera->screenPointToRay(input->pointerPosition());
  // character is set here, since everyFrame returns before calling this when it is empty.
  Vec3 body = character->position();
  if (ray.direction.y > -1e-4f) return Vec3(0.0f);  // pointing at the sky: no ground under it
  // Meets the ray with the horizontal plane at the body's height. From a height of 10 with
  // direction.y at -0.5 and the body at 0, that is (0 - 10) / -0.5 = 20 along the ray. The check
  // above keeps the divisor away from zero.
  Vec3 ground = ray.point((body.y - ray.origin.y) / ray.direction.y);
  Vec3 toGround = ground - body;
  toGround.y = 0;
  // A pointer exactly on the body gives zero instead of a division by zero.
  return platform::normalizedOrZero(toGround);
}

namespace {
// Smooths each axis on its own with no speed limit. The velocity is updated in place and must be
// the same variable on every call, or the motion loses its continuity.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
  const float unlimited = std::numeric_limits<float>::infinity();
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = platform::smoothDamp(current[i], target[i], velocity[i], smoothTime, unlimited, dt);
  return out;
}
}  // namespace

void PlayerMoveController::everyFrame() {
  // Asked every frame because the player can change to or from touch during play; it comes before
  // the character check, so the sticks follow even without a character.
  showSticks();
  if (!character) return;
  Vec3 movement = fromScreen(walkInput());
  // Cuts only lengths above 1: (1, 0, 1) becomes about (0.71, 0, 0.71), so diagonals are no
  // faster, while a light push of 0.5 stays 0.5.
  if (glm::dot(movement, movement) > 1) movement = glm::normalize(movement);
  Vec3 facing = aimInput();
  if (MovementMotor* m = motor.get()) {
    m->movementDirection = movement;
    m->facingDirection = facing;
  }
  if (SceneObject* cam = mainCameraTransform.get()) {
    // With cameraPreview at 2, a full aim along x moves the target 2 metres that way; no aim
    // leaves it at the plain offset.
    Vec3 target = character->position() + initOffsetToPlayer + facing * cameraPreview;
    cam->setPosition(smoothDamp(cam->position(), target, cameraVelocity, cameraSmoothing, engine().time().deltaTime));
  }
}

}  // namespace game

COGMARCH_REGISTER(game::PlayerMoveController)
