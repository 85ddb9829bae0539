#pragma once
// Options, English: writes "NewLengiu" = 2 and reloads "Options"; the first-start flag is left alone.

#include "flow/LanguageButton.h"
#include "flow/progress_keys.h"

namespace game {

class ButtnENGOP : public LanguageButton {
public:
  static constexpr const char* kTypeName = "ButtnENGOP";
  static void reflect(platform::TypeBuilder<ButtnENGOP>& t) { t.base<LanguageButton>(); }
  ButtnENGOP() : LanguageButton(keys::kEnglish, false, "Options") {}
};

}  // namespace game
