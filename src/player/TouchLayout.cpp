#include "player/TouchLayout.h"

#include <algorithm>

#include "platform/device/device.h"
#include "platform/packages/touch_controls.h"
#include "platform/render/text.h"
#include "player/settings_keys.h"

namespace game {

void TouchLayout::reflect(platform::TypeBuilder<TouchLayout>& t) {
  t.field("anchor", &TouchLayout::anchor);
  t.field("size", &TouchLayout::size);
  t.field("margin", &TouchLayout::margin);
  t.field("opacity", &TouchLayout::opacity);
}

void TouchLayout::start() { everyFrame(); }

void TouchLayout::everyFrame() {
  auto* control = object().getComponent<platform::TouchControl>();
  auto* picture = object().getComponent<platform::ScreenTexture>();
  const platform::Device* device = engine().module<platform::Device>();
  if (!control || !device) return;
  const bool phone = platform::isPhone(device->platform());
  const bool running = engine().time().timeScale > 0;
  if (control->enabled() != (phone && running)) control->setEnabled(phone && running);
  if (!picture) return;

  const float w = float(device->screenWidth()), h = float(device->screenHeight());
  const float shorter = std::min(w, h);
  const platform::Prefs& prefs = engine().prefs();
  const float side = shorter * size * float(settings::read(prefs, settings::kTouchSize)) / 100.0f;
  const float gap = shorter * margin;
  // The anchor's corner of the screen, in viewport units; the picture grows inwards from it.
  const platform::Vec2 pivot = platform::anchorPivot(anchor);
  const platform::Vec3 at = object().position();
  object().setPosition(platform::Vec3(pivot.x, pivot.y, at.z));
  const float x = pivot.x == 0 ? gap : pivot.x == 1 ? -gap - side : -side * 0.5f;
  const float y = pivot.y == 0 ? gap : pivot.y == 1 ? -gap - side : -side * 0.5f;
  control->setPixelInset(platform::Rect{x, y, side, side});
  picture->color.a = opacity * float(settings::read(prefs, settings::kTouchOpacity)) / 100.0f;
}

COGMARCH_REGISTER(game::TouchLayout)

}  // namespace game
