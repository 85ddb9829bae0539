#pragma once
// At start, merges the meshes of an object and its active children into one mesh per
// material, so a cluttered prop draws in a few calls.

#include "platform/core/engine.h"

namespace game {

class CombineChildren : public platform::Component {
public:
  static constexpr const char* kTypeName = "CombineChildren";
  static void reflect(platform::TypeBuilder<CombineChildren>&) {}
  void start() override;
};

}  // namespace game
