#pragma once
// The older resolution chooser: tablets and early phones, 30 Hz, applied on creation.

#include "flow/ResolutionChooser.h"

namespace game {

class ResolAND : public ResolutionChooser {
public:
  static constexpr const char* kTypeName = "ResolAND";
  static void reflect(platform::TypeBuilder<ResolAND>& t) { t.base<ResolutionChooser>(); }

  static const std::vector<ResolutionRow>& table();
  void onCreate() override;
};

}  // namespace game
