/*
 * Picks one of two texts by the stored language and writes it to the object's own text components
 * once, at start. LockedLook calls the same pick for its reasons, so both follow one rule.
 */
#include "flow/LanguageText.h"

#include "flow/progress_keys.h"
#include "platform/prefs/prefs.h"
#include "platform/render/text.h"

namespace game {

void LanguageText::reflect(platform::TypeBuilder<LanguageText>& t) {
  t.field("english", &LanguageText::english);
  t.field("russian", &LanguageText::russian);
}

std::string LanguageText::pick(platform::Engine& engine, const std::string& english, const std::string& russian) {
  const int language = engine.prefs().getInt(keys::kNewLengiu);
  if (language == keys::kRussian) return russian;
  if (language == keys::kEnglish) return english;
  // Any stored value that matches neither language code ends up here too.
  return english + "\n" + russian;
}

void LanguageText::start() {
  const std::string text = pick(engine(), english, russian);
  if (auto* mesh = object().getComponent<platform::TextMesh>()) mesh->text = text;
  if (auto* screen = object().getComponent<platform::ScreenText>()) screen->text = text;
}

COGMARCH_REGISTER(game::LanguageText)

}  // namespace game
