#pragma once
// A label in the chosen language: at start it gives the TextMesh or ScreenText on its own
// object the English or the Russian text. Before any language is chosen both show, one line
// each, as the first start has no other way to say it.

#include <string>

#include "platform/core/engine.h"

namespace game {

class LanguageText : public platform::Component {
public:
  static constexpr const char* kTypeName = "LanguageText";
  static void reflect(platform::TypeBuilder<LanguageText>& t);

  std::string english;
  std::string russian;

  // The text for the stored language (both, English first, for none).
  static std::string pick(platform::Engine& engine, const std::string& english, const std::string& russian);

  void start() override;
};

}  // namespace game
