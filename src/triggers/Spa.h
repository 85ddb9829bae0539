#pragma once
// An empty script some scenes still carry.

#include "platform/core/engine.h"

namespace game {

class Spa : public platform::Component {
public:
  static constexpr const char* kTypeName = "Spa";
  static void reflect(platform::TypeBuilder<Spa>&) {}
};

}  // namespace game
