#pragma once
// The continue button: open once "NewContinue" is 1; when released then, loads "Continue".

#include "flow/GatedButton.h"
#include "flow/progress_keys.h"

namespace game {

class Continue : public GatedButton {
public:
  static constexpr const char* kTypeName = "Continue";
  static void reflect(platform::TypeBuilder<Continue>& t) { t.base<GatedButton>(); }
  Continue() : GatedButton(keys::kNewContinue, "Continue") {}
};

}  // namespace game
