/*
 * Keeps one program-wide fade and paints it over the screen. The fade calls only set direction
 * and, for fadeToBlack(), speed; onGuiPass() is what moves the opacity, so a fade advances only
 * while an overlay receives GUI passes.
 */
#include "flow/FadeInOut.h"

#include <algorithm>

#include "platform/gui/gui.h"
#include "platform/render/texture.h"

namespace game {

float FadeInOut::fadeSpeed = 0.5f;
float FadeInOut::alpha = 1.0f;
int FadeInOut::fadeDir = -1;

void FadeInOut::reflect(platform::TypeBuilder<FadeInOut>& t) {
  t.field("fadeOutTexture", &FadeInOut::fadeOutTexture);
  t.field("drawDepth", &FadeInOut::drawDepth);
  t.shared("fadeDir", &FadeInOut::fadeDir);
  t.shared("fadeSpeed", &FadeInOut::fadeSpeed);
  t.shared("alpha", &FadeInOut::alpha);
  t.message("fadeIn", &FadeInOut::fadeIn);
  t.message("fadeOut", &FadeInOut::fadeOut);
}

// Must match the initialisers above, or a reset would differ from a fresh program start.
void FadeInOut::resetShared() {
  fadeSpeed = 0.5f;
  alpha = 1.0f;
  fadeDir = -1;
}

// Leaves the opacity where it stands, so the fade carries on from there: from clear, a speed of
// 0.2 needs 1 / 0.2 = 5 s to cover the screen with one overlay and one pass per frame.
void FadeInOut::fadeToBlack(float speed) {
  fadeDir = 1;
  fadeSpeed = speed;
}

void FadeInOut::fadeIn() { fadeDir = -1; }

void FadeInOut::fadeOut() { fadeDir = 1; }

void FadeInOut::start() {
  // Starts fully covered; under the same conditions a speed of 0.5 clears the screen in 2 s.
  alpha = 1.0f;
  fadeIn();
}

void FadeInOut::onGuiPass() {
  platform::Gui* gui = engine().module<platform::Gui>();
  if (!gui) return;
  // Advanced once per pass, so two overlays in one scene fade twice as fast: the value is
  // shared, not the overlay's own.
  alpha = std::clamp(alpha + static_cast<float>(fadeDir) * fadeSpeed * engine().time().deltaTime, 0.0f, 1.0f);
  // Keeps the current tint and replaces only its alpha. Colour and depth have to be set before the
  // draw they are meant to affect.
  platform::Color c = gui->color();
  c.a = alpha;
  gui->setColor(c);
  gui->setDepth(drawDepth);
  platform::Vec2 screen = gui->screenSize();
  gui->drawTexture(platform::Rect{0, 0, screen.x, screen.y}, fadeOutTexture);
}

COGMARCH_REGISTER(game::FadeInOut)

}  // namespace game
