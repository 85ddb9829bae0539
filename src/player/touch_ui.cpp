/*
 * Decides from the time scale, device and input whether touch controls show, turns the player's
 * touch settings into pixels and alpha, and paints the control pictures in memory. Settings are
 * read at each call, so callers that ask every frame follow a change at once. The pictures share
 * one painter, roundPicture(), which asks a small alpha function about every pixel; each call
 * builds a new texture.
 */
#include "player/touch_ui.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/device/device.h"
#include "platform/input/input.h"
#include "player/settings_keys.h"

namespace game::touch {

bool onTouch(platform::Engine& engine) {
  const platform::Device* device = engine.module<platform::Device>();
  if (device && platform::isPhone(device->platform())) return true;
  // Input without a mouse is a touch screen: its primary finger is the pointer.
  const platform::Input* input = engine.module<platform::Input>();
  return input && (input->touchSupported() || input->touchSeen());
}

bool controlsShown(platform::Engine& engine) { return engine.time().timeScale > 0 && onTouch(engine); }

bool rigControlsShown(platform::Engine& engine) {
  if (engine.time().timeScale <= 0) return false;
  const platform::Device* device = engine.module<platform::Device>();
  if (device && platform::isPhone(device->platform())) return true;
  const platform::Input* input = engine.module<platform::Input>();
  // Off a phone, input that reports touchSupported() gives false here even after a finger was
  // seen, where onTouch() gives true.
  return input && !input->touchSupported() && input->touchSeen();
}

namespace {
// Uses the device's size and falls back to the configured one, as TouchLayout::place() does, so
// units and screen edges are measured on the same screen.
float shorterSide(platform::Engine& engine) {
  if (const platform::Device* d = engine.module<platform::Device>())
    return float(std::min(d->screenWidth(), d->screenHeight()));
  return float(std::min(engine.config().screenWidth, engine.config().screenHeight));
}

// Alpha of a soft-edged disc or ring at distance `d` (in pixels) from the centre.
float band(float d, float inner, float outer) {
  // Each edge is a ramp one pixel wide centred on its radius: with outer 47, alpha is 1 at 46.5,
  // 0.5 at 47 and 0 at 47.5.
  const float in = std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
  const float out = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
  return std::min(in, out);
}

// A round picture: alpha(d, radius) for every pixel, d from the centre in pixels.
template <class Alpha>
std::shared_ptr<platform::Texture2D> roundPicture(int size, Alpha&& alpha) {
  auto t = std::make_shared<platform::Texture2D>(size, size, platform::Color(1, 1, 1, 0));
  std::vector<platform::Color> pixels(size_t(size) * size);
  // The radius stops one pixel short of the border so that the soft edge fits: at size 96, c is 48
  // and r is 47, and the outermost pixels, at least 47.5 from the centre, are fully transparent.
  const float c = float(size) * 0.5f, r = c - 1.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Adding 0.5 measures from the pixel's centre, which keeps the disc symmetrical.
      const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
      pixels[size_t(y) * size + x] = platform::Color(1, 1, 1, std::clamp(alpha(d, r), 0.0f, 1.0f));
    }
  t->setPixels(std::move(pixels));
  t->filterMode = platform::FilterMode::Bilinear;
  t->wrapMode = platform::TextureWrapMode::Clamp;
  return t;
}
}  // namespace

float sizeUnit(platform::Engine& engine) {
  // read() clamps the setting to 60..160, so a shorter side of 1080 gives a unit between 648 and
  // 1728 pixels.
  return shorterSide(engine) * float(settings::read(engine.prefs(), settings::kTouchSize)) / 100.0f;
}

float marginUnit(platform::Engine& engine) { return shorterSide(engine); }

float opacityScale(platform::Engine& engine) {
  // The clamp to 20..100 keeps this at 0.2 or more, so the setting alone cannot make a control
  // invisible.
  return float(settings::read(engine.prefs(), settings::kTouchOpacity)) / 100.0f;
}

std::shared_ptr<platform::Texture2D> ringPicture(int size) {
  return roundPicture(size, [](float d, float r) {
    const float rim = r * 0.08f;
    // At size 96 the rim covers about 43.2 to 47 pixels from the centre. Taking the larger value
    // lets the rim's soft inner edge blend into the fill without a gap.
    return std::max(band(d, r - rim, r), 0.18f * band(d, 0, r - rim));
  });
}

std::shared_ptr<platform::Texture2D> knobPicture(int size) {
  return roundPicture(size, [](float d, float r) { return band(d, 0, r); });
}

std::shared_ptr<platform::Texture2D> buttonPicture(int size) {
  return roundPicture(size, [](float d, float r) {
    const float rim = r * 0.1f;
    return std::max(band(d, r - rim, r), 0.35f * band(d, 0, r - rim));
  });
}

}  // namespace game::touch
