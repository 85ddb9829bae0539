/*
 * Computes a square on the screen from the anchor, the screen size and the player's touch
 * settings, and applies it to the control every frame, so a rotated screen or a changed setting
 * takes effect without any event. start() runs the same pass once.
 */
#include "player/TouchLayout.h"

#include "platform/device/device.h"
#include "platform/packages/touch_controls.h"
#include "platform/render/render_kinds.h"
#include "platform/render/text.h"
#include "player/touch_ui.h"

namespace game {

void TouchLayout::reflect(platform::TypeBuilder<TouchLayout>& t) {
  t.field("anchor", &TouchLayout::anchor);
  t.field("size", &TouchLayout::size);
  t.field("margin", &TouchLayout::margin);
  t.field("offset", &TouchLayout::offset);
  t.field("opacity", &TouchLayout::opacity);
  t.field("inUse", &TouchLayout::inUse);
}

void TouchLayout::start() { everyFrame(); }

platform::Rect TouchLayout::place() const {
  platform::Engine& e = engine();
  const platform::Device* device = e.module<platform::Device>();
  const float w = float(device ? device->screenWidth() : e.config().screenWidth);
  const float h = float(device ? device->screenHeight() : e.config().screenHeight);
  const float unit = touch::sizeUnit(e);
  const float side = unit * size;
  const float gap = touch::marginUnit(e) * margin;
  // The anchor's corner of the screen; the control grows inwards from it.
  const platform::Vec2 pivot = platform::anchorPivot(anchor);
  const float inX = gap + offset.x * unit, inY = gap + offset.y * unit;
  // On a 1920 × 1080 screen with touch size 100, size 0.34, margin 0.05 and no offset, side is
  // 367.2 and gap 54, so a right anchor gives x = 1920 - 54 - 367.2 = 1498.8. A middle anchor
  // ignores the margin, and a positive offset moves it right or up.
  const float x = pivot.x == 0 ? inX : pivot.x == 1 ? w - inX - side : (w - side) * 0.5f + offset.x * unit;
  const float y = pivot.y == 0 ? inY : pivot.y == 1 ? h - inY - side : (h - side) * 0.5f + offset.y * unit;
  return platform::Rect{x, y, side, side};
}

void TouchLayout::everyFrame() {
  auto* control = object().getComponent<platform::TouchControl>();
  if (!control) return;
  const bool shown = inUse && touch::rigControlsShown(engine());
  // Switched before the picture is looked for, so a control without a ScreenTexture still shows
  // and hides but is not placed.
  if (control->enabled() != shown) control->setEnabled(shown);
  auto* picture = object().getComponent<platform::ScreenTexture>();
  if (!picture) return;
  // Placed from the bottom-left corner of the screen: the inset is then the place itself.
  const platform::Vec3 at = object().position();
  object().setPosition(platform::Vec3(0, 0, at.z));
  control->setPixelInset(place());
  // Computed from `opacity` anew, not from the last alpha, so the scale does not build up over
  // frames.
  picture->color.a = opacity * touch::opacityScale(engine());
}

COGMARCH_REGISTER(game::TouchLayout)

}  // namespace game
