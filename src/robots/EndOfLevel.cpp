/*
 * Runs the exit as two routines: levelEnd() disables the controls, brakes the motor, sends the
 * white-out and loads the scene, while fadeSound() lowers the volume alongside it. Both work from
 * timeToTriggerLevelEnd, so the time spent braking is taken off the wait before the white-out. The
 * player is looked up again after each frame of braking, since it may be gone by then.
 */
#include "robots/EndOfLevel.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_store.h"
#include "robots/FreeMovementMotor.h"
#include "robots/PlayerMoveController.h"

namespace game {

void EndOfLevel::reflect(platform::TypeBuilder<EndOfLevel>& t) {
  t.field("timeToTriggerLevelEnd", &EndOfLevel::timeToTriggerLevelEnd);
  t.field("endSceneName", &EndOfLevel::endSceneName);
}

void EndOfLevel::onVolumeEnter(platform::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  startRoutine(levelEnd(platform::ObjectRef(&other.object())), "LevelEnd");
}

platform::Routine EndOfLevel::fadeSound() {
  for (;;) {
    // With 2 seconds to fade, a frame of 0.02 s takes off 0.01, so full volume lasts the whole
    // time and a muted game finishes at once.
    float v = platform::Audio::listenerVolume() - engine().time().deltaTime / timeToTriggerLevelEnd;
    platform::Audio::setListenerVolume(std::max(v, 0.0f));
    if (v <= 0) co_return;
    co_await platform::nextFrame();
  }
}

platform::Routine EndOfLevel::levelEnd(platform::ObjectRef player) {
  platform::Camera* main = platform::Camera::main(engine());
  if (main && main->object().getComponent<platform::AudioListener>()) startRoutine(fadeSound(), "FadeSound");
  if (platform::SceneObject* p = player.get())
    if (auto* controller = p->getComponent<PlayerMoveController>()) controller->setEnabled(false);
  co_await platform::nextFrame();

  platform::SceneObject* p = player.get();
  FreeMovementMotor* motor = p ? p->getComponent<FreeMovementMotor>() : nullptr;
  float waited = 0;
  // From a walking speed of 5 at 6 per second this takes about 0.83 s, leaving some 1.17 of the 2
  // seconds to wait. Without a motor the full time is waited.
  while (motor && motor->walkingSpeed > 0) {
    const float dt = engine().time().deltaTime;
    motor->walkingSpeed = std::max(0.0f, motor->walkingSpeed - kBrakePerSecond * dt);
    waited += dt;
    co_await platform::nextFrame();
    p = player.get();
    motor = p ? p->getComponent<FreeMovementMotor>() : nullptr;
  }
  if (motor) motor->walkingSpeed = 0;
  co_await platform::wait(std::clamp(timeToTriggerLevelEnd - waited, 0.0f, timeToTriggerLevelEnd));

  static const platform::MessageId kWhiteOut("WhiteOut");
  if (platform::Camera* camera = platform::Camera::main(engine())) camera->object().sendMessage(kWhiteOut, {}, true);
  co_await platform::wait(kWhiteOutSeconds);
  engine().scenes().load(endSceneName);
}

}  // namespace game

COGMARCH_REGISTER(game::EndOfLevel)
