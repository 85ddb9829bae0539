/*
 * Turns the first touch pad's tap count, polled each frame, into one signal per press and one per
 * release, with state remembering which comes next.
 */
#include "triggers/TriggerOnMouseOrJoystick.h"

namespace game {

void TriggerOnMouseOrJoystick::reflect(platform::TypeBuilder<TriggerOnMouseOrJoystick>& t) {
  t.field("mouseDownSignals", &TriggerOnMouseOrJoystick::mouseDownSignals);
  t.field("mouseUpSignals", &TriggerOnMouseOrJoystick::mouseUpSignals);
  t.state("state", &TriggerOnMouseOrJoystick::state);
  t.state("joysticks", &TriggerOnMouseOrJoystick::joysticks);
}

void TriggerOnMouseOrJoystick::start() {
  // Clearing first keeps pads from being listed twice if the list already has entries.
  joysticks.clear();
  for (platform::TouchPad* pad : engine().findComponents<platform::TouchPad>()) joysticks.emplace_back(pad);
}

void TriggerOnMouseOrJoystick::everyFrame() {
  if (joysticks.empty() || !joysticks[0]) return;
  const int taps = joysticks[0]->tapCount();
  // Counts of 0, 1, 2, 1, 0 send one down signal at the first 1 and one up signal at the last 0.
  // During either signal pressed() still gives the old value.
  if (!state && taps >= 1) {
    mouseDownSignals.SendSignals(*this);
    state = true;
  } else if (state && taps <= 0) {
    mouseUpSignals.SendSignals(*this);
    state = false;
  }
}

}  // namespace game

COGMARCH_REGISTER(game::TriggerOnMouseOrJoystick)
