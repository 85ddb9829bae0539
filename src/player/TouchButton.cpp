/*
 * Turns a new press of the object's TouchPad into one jump or reload request to the rig, found by
 * climbing to the top of the hierarchy. Each frame first passes useful() to the TouchLayout, then
 * compares the pad with the state kept from the frame before, so a finger held down acts once.
 */
#include "player/TouchButton.h"

#include "platform/packages/character_motor.h"
#include "platform/packages/first_person.h"
#include "platform/packages/touch_controls.h"
#include "player/TouchLayout.h"

namespace game {

std::vector<std::pair<std::string, TouchButtonAction>> enumValues(TouchButtonAction*) {
  return {{"Jump", TouchButtonAction::Jump}, {"Reload", TouchButtonAction::Reload}};
}

void TouchButton::reflect(platform::TypeBuilder<TouchButton>& t) {
  t.field("action", &TouchButton::action);
  t.state("wasPressed", &TouchButton::wasPressed_);
  t.state("presses", &TouchButton::presses_);
}

platform::SceneObject& TouchButton::rig() const {
  platform::SceneObject* top = &object();
  while (top->parent()) top = top->parent();
  return *top;
}

bool TouchButton::useful() const {
  if (action == TouchButtonAction::Jump) return true;
  // The weapon is looked for on the shooter's own object; without a shooter or a weapon there,
  // Reload counts as not useful.
  auto* shooter = rig().getComponentInChildren<platform::WeaponShooter>();
  auto* weapon = shooter ? shooter->object().getComponent<platform::FirstPersonWeapon>() : nullptr;
  return weapon && weapon->wielded;
}

void TouchButton::tellLayout() {
  if (auto* layout = object().getComponent<TouchLayout>()) layout->inUse = useful();
}

void TouchButton::start() { tellLayout(); }

void TouchButton::everyFrame() {
  tellLayout();
  auto* pad = object().getComponent<platform::TouchPad>();
  const bool pressed = pad && pad->isActiveAndEnabled() && pad->isPressed();
  const bool went = pressed && !wasPressed_;
  // Stored before the pause test, so a press begun at timeScale 0 is used up: a finger still down
  // when time resumes triggers nothing.
  wasPressed_ = pressed;
  if (!went || engine().time().timeScale == 0) return;
  ++presses_;
  if (action == TouchButtonAction::Jump) {
    if (auto* motor = rig().getComponentInChildren<platform::CharacterMotor>()) motor->requestJump();
  } else if (auto* shooter = rig().getComponentInChildren<platform::WeaponShooter>()) {
    shooter->tryReload();
  }
}

COGMARCH_REGISTER(game::TouchButton)

}  // namespace game
