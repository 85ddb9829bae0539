#include "flow/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "platform/gui/gui.h"

namespace game {

void FPSDisplay::reflect(platform::TypeBuilder<FPSDisplay>& t) { t.state("deltaTime", &FPSDisplay::deltaTime); }

void FPSDisplay::everyFrame() { deltaTime += (engine().time().deltaTime - deltaTime) * 0.1f; }

namespace {
// Midpoints round away from zero, as the readout has always shown them.
std::string fixed(double v, int decimals) {
  if (!std::isfinite(v)) return v > 0 ? "\u221e" : "-\u221e";
  const double scale = std::pow(10.0, decimals);
  double r = std::round(v * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  return buf;
}
}  // namespace

std::string FPSDisplay::label(float seconds) {
  const double d = seconds;
  return fixed(d * 1000.0, 1) + " ms (" + fixed(1.0 / d, 0) + " fps)";
}

void FPSDisplay::onGuiPass() {
  auto* gui = engine().module<platform::Gui>();
  if (!gui) return;
  const int w = static_cast<int>(gui->screenSize().x);
  const int h = static_cast<int>(gui->screenSize().y);
  platform::GuiStyle style;  // a bare style: no padding, so the text sits in the corner
  style.alignment = platform::TextAnchor::UpperLeft;
  style.fontSize = (h * 5) / 100;
  // Every component above 1: the GUI clamps it to opaque white.
  style.normal.textColor = platform::Color(10.0f, 10.0f, 10.5f, 10.0f);
  gui->label(platform::Rect{0, 0, float(w), float((h * 2) / 100)}, label(deltaTime), &style);
}

}  // namespace game

COGMARCH_REGISTER(game::FPSDisplay)
