#pragma once
// The newer resolution chooser: wide phone screens at 60 Hz (one at 120 Hz), applied at
// start.

#include "flow/ResolutionChooser.h"

namespace game {

class ResolAND1 : public ResolutionChooser {
public:
  static constexpr const char* kTypeName = "ResolAND1";
  static void reflect(platform::TypeBuilder<ResolAND1>& t) { t.base<ResolutionChooser>(); }

  static const std::vector<ResolutionRow>& table();
  void start() override;
};

}  // namespace game
