#include "triggers/TriggerOnMouse.h"

#include "platform/input/input.h"

namespace game {

void TriggerOnMouse::reflect(platform::TypeBuilder<TriggerOnMouse>& t) {
  t.field("mouseDownSignals", &TriggerOnMouse::mouseDownSignals);
  t.field("mouseUpSignals", &TriggerOnMouse::mouseUpSignals);
}

void TriggerOnMouse::everyFrame() {
  auto* input = engine().module<platform::Input>();
  if (!input) return;
  // A quick tap goes down and up in one frame: down first.
  if (input->pointerButtonDown(0)) mouseDownSignals.SendSignals(*this);
  if (input->pointerButtonUp(0)) mouseUpSignals.SendSignals(*this);
}

}  // namespace game

COGMARCH_REGISTER(game::TriggerOnMouse)
