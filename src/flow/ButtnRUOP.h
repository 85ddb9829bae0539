#pragma once
// Options, Russian: writes "NewLengiu" = 1 and reloads "Options"; the first-start flag is left alone.

#include "flow/LanguageButton.h"
#include "flow/progress_keys.h"

namespace game {

class ButtnRUOP : public LanguageButton {
public:
  static constexpr const char* kTypeName = "ButtnRUOP";
  static void reflect(platform::TypeBuilder<ButtnRUOP>& t) { t.base<LanguageButton>(); }
  ButtnRUOP() : LanguageButton(keys::kRussian, false, "Options") {}
};

}  // namespace game
