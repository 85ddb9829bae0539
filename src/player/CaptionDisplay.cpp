/*
 * Turns the audio sources now heard into caption lines and draws them in one box. everyFrame keeps
 * shown_, one entry per source with its remaining time and its place in the order; onGuiPass reads
 * it through shownTexts, sizes the box with layoutFor and draws. Switching captions off hides them
 * at once, while the entries already held still run out.
 */
#include "player/CaptionDisplay.h"

#include <algorithm>

#include "flow/progress_keys.h"
#include "platform/prefs/prefs.h"
#include "player/settings_keys.h"

namespace game {

void CaptionDisplay::Shown::reflect(platform::RecordBuilder<Shown>& r) {
  r.field("source", &Shown::source);
  r.field("text", &Shown::text);
  r.field("left", &Shown::left);
  r.field("order", &Shown::order);
}

void CaptionDisplay::reflect(platform::TypeBuilder<CaptionDisplay>& t) {
  t.field("holdSeconds", &CaptionDisplay::holdSeconds);
  t.field("maxLines", &CaptionDisplay::maxLines);
  t.field("minGain", &CaptionDisplay::minGain);
  t.state("shown", &CaptionDisplay::shown_);
  // Kept along with the captions: new order numbers must stay above those already in shown_.
  t.state("counter", &CaptionDisplay::counter_);
}

bool CaptionDisplay::enabled() const { return settings::read(engine().prefs(), settings::kCaptions) != 0; }

// Falls back to the other language when the chosen one has no caption. everyFrame skips sources
// with neither, so its result there is never empty.
std::string CaptionDisplay::captionOf(const platform::AudioSource& s) const {
  const bool russian = engine().prefs().getInt(keys::kNewLengiu, 0) == keys::kRussian;
  const std::string& mine = russian ? s.captionRU() : s.captionEN();
  return mine.empty() ? (russian ? s.captionEN() : s.captionRU()) : mine;
}

void CaptionDisplay::everyFrame() {
  // Sound runs on real time, and so do its captions: a paused game still reads them.
  const float dt = engine().time().unscaledDeltaTime;
  // All entries age first, then those still heard get their full time back, and removal comes
  // last, so a sounding caption survives even a very long frame.
  for (Shown& c : shown_) c.left -= dt;
  auto* audio = engine().module<platform::Audio>();
  if (audio && enabled()) {
    for (const platform::Ref<platform::AudioSource>& r : audio->sources()) {
      platform::AudioSource* s = r.get();
      if (!s || !s->isActiveAndEnabled() || s->object().isTemplate() || !s->isSounding()) continue;
      if (s->captionEN().empty() && s->captionRU().empty()) continue;
      // A player who turned the sound down reads the captions all the more.
      if (audio->loudnessAt(*s) < minGain) continue;
      const std::string text = captionOf(*s);
      auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& c) { return c.source.get() == s; });
      if (it == shown_.end()) {
        shown_.push_back(Shown{r, text, holdSeconds, ++counter_});
      } else {
        // Reached when one frame outlasts the time left: with 1.5 s held, a 2 s frame leaves -0.5,
        // and the caption moves to the newest place.
        if (it->left <= 0) it->order = ++counter_;  // heard again after it had gone
        it->text = text;
        it->left = holdSeconds;
      }
    }
  }
  std::erase_if(shown_, [](const Shown& c) { return c.left <= 0; });
}

std::vector<std::string> CaptionDisplay::shownTexts() const {
  if (!enabled()) return {};
  std::vector<const Shown*> order;
  for (const Shown& c : shown_) order.push_back(&c);
  std::sort(order.begin(), order.end(), [](const Shown* a, const Shown* b) { return a->order < b->order; });
  // A negative maxLines would become a huge size_t, so it is raised to 0. With five captions and a
  // limit of 3, the two oldest are dropped.
  const size_t keep = static_cast<size_t>(std::max(0, maxLines));
  if (order.size() > keep) order.erase(order.begin(), order.end() - static_cast<std::ptrdiff_t>(keep));
  std::vector<std::string> out;
  for (const Shown* c : order) out.push_back(c->text);
  return out;
}

CaptionDisplay::Layout CaptionDisplay::layoutFor(const std::vector<std::string>& texts, platform::Vec2 screen) {
  Layout l;
  std::string all;
  for (const std::string& t : texts) all += (all.empty() ? "" : "\n") + t;
  // The box: most of the width, at most a fifth of the height, above the bottom edge. The
  // font starts from the shorter side so a portrait phone does not get a wall of text.
  const float pad = std::max(4.0f, std::min(screen.x, screen.y) * 0.012f);
  const float width = screen.x * 0.9f;
  const float maxHeight = screen.y * 0.2f;
  // A 1920x1080 screen starts at 37 (from 37.8, the height deciding), a 1080x1920 one at 32 (from
  // 32.4, the width deciding).
  int font = std::max(10, static_cast<int>(std::min(screen.y * 0.035f, screen.x * 0.03f)));
  platform::Vec2 size = platform::guiTextSize(all, font, width - 2 * pad);
  // Each smaller font is measured again because the wrapping changes with it. The floor of 6 ends
  // the loop for any text.
  while (font > 6 && (size.x > width - 2 * pad || size.y > maxHeight - 2 * pad)) {
    --font;
    size = platform::guiTextSize(all, font, width - 2 * pad);
  }
  l.fontSize = font;
  l.textSize = size;
  const float boxW = std::min(width, size.x + 2 * pad);
  const float boxH = std::min(maxHeight, size.y + 2 * pad);
  l.box = platform::Rect{(screen.x - boxW) * 0.5f, screen.y * 0.97f - boxH, boxW, boxH};
  return l;
}

void CaptionDisplay::onGuiPass() {
  auto* gui = engine().module<platform::Gui>();
  if (!gui) return;
  const std::vector<std::string> texts = shownTexts();
  if (texts.empty()) return;
  const Layout l = layoutFor(texts, gui->screenSize());
  // Joined as in layoutFor, so the text drawn is the text that was measured.
  std::string all;
  for (const std::string& t : texts) all += (all.empty() ? "" : "\n") + t;
  platform::GuiStyle back;
  back.normal.backgroundColor = platform::Color(0.0f, 0.0f, 0.0f, 0.6f);
  gui->box(l.box, {}, &back);
  platform::GuiStyle text;
  text.fontSize = l.fontSize;
  text.wordWrap = true;
  text.alignment = platform::TextAnchor::MiddleCenter;
  text.normal.textColor = platform::Color(1.0f, 1.0f, 0.92f, 1.0f);
  // Half the room beside the text, which makes the label as wide as the measured lines.
  const float pad = (l.box.width - l.textSize.x) * 0.5f;
  gui->label(platform::Rect{l.box.x + pad, l.box.y, l.box.width - 2 * pad, l.box.height}, all, &text);
}

COGMARCH_REGISTER(game::CaptionDisplay)

}  // namespace game
