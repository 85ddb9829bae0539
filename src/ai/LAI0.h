#pragma once
// A headless stalker as the levels place it (see HeadlessStalker).

#include "ai/HeadlessStalker.h"

namespace game {

class LAI0 : public HeadlessStalker {
public:
  static constexpr const char* kTypeName = "LAI0";
  static void reflect(platform::TypeBuilder<LAI0>& t) { t.base<HeadlessStalker>(); }
};

}  // namespace game
