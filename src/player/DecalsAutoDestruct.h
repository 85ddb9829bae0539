#pragma once
// Removes its object (a decal) a while after it starts.

#include "platform/core/engine.h"

namespace game {

class DecalsAutoDestruct : public platform::Component {
public:
  static constexpr const char* kTypeName = "DecalsAutoDestruct";
  static void reflect(platform::TypeBuilder<DecalsAutoDestruct>& t);
  float destructionTime = 10;  // seconds from start
  void start() override;
};

}  // namespace game
