/*
 * Draws the moving or written part of a touch control over a generated background picture.
 * onCreate() gives the ScreenTexture its ring or pad; each GUI pass then draws the knob or the
 * label inside the control's current zone, so it follows wherever the control is placed.
 */
#include "player/TouchLook.h"

#include <algorithm>

#include "flow/progress_keys.h"
#include "platform/gui/gui.h"
#include "platform/packages/touch_controls.h"
#include "platform/prefs/prefs.h"
#include "platform/render/text.h"
#include "player/touch_ui.h"

namespace game {

void TouchLook::reflect(platform::TypeBuilder<TouchLook>& t) {
  t.field("label", &TouchLook::label);
  t.field("labelRussian", &TouchLook::labelRussian);
  t.field("knobSize", &TouchLook::knobSize);
}

void TouchLook::onCreate() {
  auto* picture = object().getComponent<platform::ScreenTexture>();
  if (!picture) return;
  if (object().getComponent<platform::TouchStick>()) {
    picture->texture = touch::ringPicture();
    knob_ = touch::knobPicture();
  } else {
    picture->texture = touch::buttonPicture();
  }
}

std::string TouchLook::shownLabel() {
  const bool russian = engine().prefs().getInt(keys::kNewLengiu, 0) == keys::kRussian;
  // Russian with an empty labelRussian falls back to `label`, so a half-translated button still
  // has its text.
  return russian && !labelRussian.empty() ? labelRussian : label;
}

void TouchLook::onGuiPass() {
  // Cleared before the early returns, so a hidden control or a button does not report a knob from
  // an earlier pass.
  knobRect_ = {0, 0, 0, 0};
  auto* control = object().getComponent<platform::TouchControl>();
  auto* picture = object().getComponent<platform::ScreenTexture>();
  platform::Gui* gui = engine().module<platform::Gui>();
  if (!control || !picture || !gui || !control->isActiveAndEnabled()) return;
  const platform::Vec2 screen = gui->screenSize();
  const platform::Rect zone = control->zone();  // screen pixels, bottom-left origin
  const float side = std::min(zone.width, zone.height);
  // Knob and label are drawn stronger than the picture behind them: an alpha of 0.35 becomes 0.56,
  // and from 0.625 upwards it stays at 1.
  gui->setColor(platform::Color(1, 1, 1, std::min(1.0f, picture->color.a * 1.6f)));

  if (auto* stick = object().getComponent<platform::TouchStick>(); stick && knob_) {
    // The knob follows the thumb but stays inside the ring.
    const float knob = side * std::clamp(knobSize, 0.05f, 1.0f);
    platform::Vec2 offset(0.0f);
    if (stick->isPressed()) {
      offset = stick->fingerPosition() - zone.center();
      // Reach is how far the knob's centre may move before its edge meets the ring's. With side
      // 200 and knobSize 0.42 the knob is 84 and the reach 58, so a finger 100 pixels out is
      // scaled by 0.58 and keeps its direction. A knobSize of 1 leaves no reach and pins the knob
      // to the centre.
      const float reach = (side - knob) * 0.5f, length = glm::length(offset);
      if (length > reach && length > 0) offset *= reach / length;
    }
    const platform::Vec2 at = zone.center() + offset;
    knobRect_ = platform::screenToGuiRect(platform::Rect{at.x - knob * 0.5f, at.y - knob * 0.5f, knob, knob}, screen.y);
    gui->drawTexture(knobRect_, knob_);
    return;
  }

  const std::string text = shownLabel();
  if (text.empty()) return;
  // As large as the pad allows, and never wider than most of it.
  platform::GuiStyle style = gui->skin().label;
  // These changes go to a local copy, so the skin's own label style stays as it is for other
  // users.
  style.alignment = platform::TextAnchor::MiddleCenter;
  style.normal.textColor = platform::Color(1, 1, 1, 1);
  style.padding = {};
  // A pad of side 200 starts at size 48 and shrinks until the text is at most 160 wide. Size 6 is
  // the floor, where a long label may still be wider.
  int size = std::max(6, int(side * 0.24f));
  while (size > 6 && platform::guiTextSize(text, size).x > side * 0.8f) --size;
  style.fontSize = size;
  gui->label(platform::screenToGuiRect(zone, screen.y), text, &style);
}

COGMARCH_REGISTER(game::TouchLook)

}  // namespace game
