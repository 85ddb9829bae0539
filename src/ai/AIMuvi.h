#pragma once
// A headless stalker as the levels place it (see HeadlessStalker).

#include "ai/HeadlessStalker.h"

namespace game {

class AIMuvi : public HeadlessStalker {
public:
  static constexpr const char* kTypeName = "AIMuvi";
  static void reflect(platform::TypeBuilder<AIMuvi>& t) { t.base<HeadlessStalker>(); }
};

}  // namespace game
