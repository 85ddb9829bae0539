/*
 * Sets the locked or open look once at start, then answers presses with a timed message. A press
 * only moves the end time shownUntil_; each GUI pass asks shownReason whether that time has passed
 * and draws the box while it has not. The look is not refreshed if the key changes after start.
 */
#include "flow/LockedLook.h"

#include <algorithm>

#include "flow/LanguageText.h"
#include "flow/switching.h"
#include "platform/gui/gui.h"
#include "platform/render/renderers.h"
#include "platform/render/text.h"

namespace game {

void LockedLook::reflect(platform::TypeBuilder<LockedLook>& t) {
  t.field("key", &LockedLook::key);
  t.field("lockMark", &LockedLook::lockMark);
  t.field("label", &LockedLook::label);
  t.field("reasonEN", &LockedLook::reasonEN);
  t.field("reasonRU", &LockedLook::reasonRU);
  t.field("showFor", &LockedLook::showFor);
  t.state("shownUntil", &LockedLook::shownUntil_);
}

bool LockedLook::locked() const { return readKey(const_cast<LockedLook&>(*this), key) != 1; }

// shownUntil_ starts at -1, so nothing shows before the first press on a locked button.
std::string LockedLook::shownReason() const {
  if (float(engine().time().unscaledTime) >= shownUntil_) return {};
  return LanguageText::pick(engine(), reasonEN, reasonRU);
}

void LockedLook::start() {
  const bool closed = locked();
  if (closed) switchOn(lockMark);
  else switchOff(lockMark);
  if (!closed) return;
  if (auto* r = object().getComponent<platform::RendererComponent>())
    if (auto m = r->material()) {
      // Scales the present colour and keeps its alpha: a channel of 0.8 becomes 0.36.
      const platform::Color c = m->color();
      m->setColor(platform::Color(c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, c.a));
    }
  if (auto* text = label ? label->getComponent<platform::TextMesh>() : nullptr)
    text->color = platform::Color(0.45f, 0.45f, 0.45f, text->color.a);
}

void LockedLook::onPointerDown() {
  // Another press restarts the time: with showFor 3, presses at 10 s and 12 s keep the reason up
  // until 15 s.
  if (locked()) shownUntil_ = float(engine().time().unscaledTime) + showFor;
}

void LockedLook::onGuiPass() {
  const std::string text = shownReason();
  if (text.empty()) return;
  platform::Gui* gui = engine().module<platform::Gui>();
  if (!gui) return;
  const platform::Vec2 screen = gui->screenSize();
  static const platform::GuiStyle style = [] {
    platform::GuiStyle s;
    s.normal.backgroundColor = platform::Color(0.0f, 0.0f, 0.0f, 0.75f);
    s.normal.textColor = platform::Color(1.0f, 0.85f, 0.6f, 1.0f);
    s.hover = s.active = s.normal;
    s.alignment = platform::TextAnchor::MiddleCenter;
    s.wordWrap = true;
    s.padding = platform::GuiEdges{8, 8, 6, 6};
    return s;
  }();
  platform::GuiStyle sized = style;
  // The font follows the shorter screen side: 1080 gives 49, and below 264 the minimum of 12
  // holds.
  sized.fontSize = std::max(12, int(std::min(screen.x, screen.y) / 22));
  const float maxWidth = screen.x * 0.9f;
  const platform::Vec2 size = platform::guiTextSize(text, sized.fontSize, maxWidth - sized.padding.horizontal());
  const float w = std::min(maxWidth, size.x + sized.padding.horizontal());
  const float h = size.y + sized.padding.vertical();
  gui->setDepth(-10);
  // The bottom edge stays at 88% of the screen height, so longer text grows upwards.
  gui->box(platform::Rect{(screen.x - w) * 0.5f, screen.y * 0.88f - h, w, h}, text, &sized);
}

COGMARCH_REGISTER(game::LockedLook)

}  // namespace game
