#pragma once
// Switches at once: at start, an immediate load of "Kelvane".

#include "platform/core/engine.h"

namespace game {

class Load : public platform::Component {
public:
  static constexpr const char* kTypeName = "Load";
  static void reflect(platform::TypeBuilder<Load>&) {}
  void start() override;
};

}  // namespace game
