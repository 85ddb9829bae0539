#pragma once
// First start, English: writes "NewLengiu" = 2 and "NewStart" = 1, then loads "MainMenu".

#include "flow/LanguageButton.h"
#include "flow/progress_keys.h"

namespace game {

class ButtnENG : public LanguageButton {
public:
  static constexpr const char* kTypeName = "ButtnENG";
  static void reflect(platform::TypeBuilder<ButtnENG>& t) { t.base<LanguageButton>(); }
  ButtnENG() : LanguageButton(keys::kEnglish, true, "MainMenu") {}
};

}  // namespace game
