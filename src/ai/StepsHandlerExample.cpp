/*
 * Swaps the character motor's speed limits between two sets, chosen each frame by the quiet key,
 * and starts the footstep sound when the body has moved. start() reads the normal limits from the
 * motor and derives the slow ones, so it has to run before the first frame. Motor, audio source,
 * input and GUI may each be absent.
 */
#include "ai/StepsHandlerExample.h"

#include "platform/audio/audio.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/packages/character_motor.h"

namespace game {

void StepsHandlerExample::reflect(platform::TypeBuilder<StepsHandlerExample>& t) {
  t.state("lastPosition", &StepsHandlerExample::lastPosition);
  t.state("forwardSpeed", &StepsHandlerExample::forwardSpeed);
  t.state("backwardSpeed", &StepsHandlerExample::backwardSpeed);
  t.state("sidewaysSpeed", &StepsHandlerExample::sidewaysSpeed);
}

void StepsHandlerExample::start() {
  lastPosition = object().position();
  if (auto* motor = getComponent<platform::CharacterMotor>()) {
    forwardSpeed = motor->maxForwardSpeed;
    backwardSpeed = motor->maxBackwardSpeed;
    sidewaysSpeed = motor->maxSidewaysSpeed;
  }
  // With a normal forward limit of 6 m/s the quiet one is 3 m/s. These are derived here and are
  // not part of the reflected state.
  slowForward = forwardSpeed - kSlowdown;
  slowBackward = backwardSpeed - kSlowdown;
  slowSideways = sidewaysSpeed - kSlowdown;
}

void StepsHandlerExample::everyFrame() {
  auto* motor = getComponent<platform::CharacterMotor>();
  auto* input = engine().module<platform::Input>();
  const bool quiet = input && input->key(kQuietKey);
  if (quiet) {
    if (motor) {
      motor->maxForwardSpeed = slowForward;
      motor->maxBackwardSpeed = slowBackward;
      motor->maxSidewaysSpeed = slowSideways;
    }
    return;
  }
  if (motor) {
    motor->maxForwardSpeed = forwardSpeed;
    motor->maxBackwardSpeed = backwardSpeed;
    motor->maxSidewaysSpeed = sidewaysSpeed;
  }
  const platform::Vec3 here = object().position();
  const float moved = glm::distance(here, lastPosition);
  lastPosition = here;
  auto* steps = getComponent<platform::AudioSource>();
  // The threshold applies per frame: at 60 frames a second, 0.01 m means about 0.6 m/s. The
  // isPlaying check lets a sound finish instead of restarting it every frame.
  if ((!motor || !motor->isJumping()) && moved > kMinimumStep && steps && !steps->isPlaying()) steps->play();
}

void StepsHandlerExample::onGuiPass() {
  auto* gui = engine().module<platform::Gui>();
  if (!gui) return;
  const int w = static_cast<int>(gui->screenSize().x);
  const int h = static_cast<int>(gui->screenSize().y);
  // Whole-number division places the label: on a 1920 by 1080 screen it starts at (160, 810) and
  // is 216 high.
  gui->label(platform::Rect{float(w / 12), float(h - h / 4), float(w) / 1.1f, float(h / 5)}, kHint);
}

}  // namespace game

COGMARCH_REGISTER(game::StepsHandlerExample)
