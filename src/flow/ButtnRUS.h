#pragma once
// First start, Russian: writes "NewLengiu" = 1 and "NewStart" = 1, then loads "MainMenu".

#include "flow/LanguageButton.h"
#include "flow/progress_keys.h"

namespace game {

class ButtnRUS : public LanguageButton {
public:
  static constexpr const char* kTypeName = "ButtnRUS";
  static void reflect(platform::TypeBuilder<ButtnRUS>& t) { t.base<LanguageButton>(); }
  ButtnRUS() : LanguageButton(keys::kRussian, true, "MainMenu") {}
};

}  // namespace game
