#pragma once
// Reaching this scene opens the main menu's continue button: at start writes "NewContinue" = 1.

#include "flow/StartKeyWriter.h"
#include "flow/progress_keys.h"

namespace game {

class OPENCONTINUE : public StartKeyWriter {
public:
  static constexpr const char* kTypeName = "OPENCONTINUE";
  static void reflect(platform::TypeBuilder<OPENCONTINUE>& t) { t.base<StartKeyWriter>(); }
  OPENCONTINUE() : StartKeyWriter(keys::kNewContinue) {}
};

}  // namespace game
