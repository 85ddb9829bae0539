#pragma once
// Sparks that stop emitting 1 s after they start.

#include "robots/SparksStopper.h"

namespace game {

class Sparks03 : public SparksStopper {
public:
  static constexpr const char* kTypeName = "Sparks03";
  static void reflect(platform::TypeBuilder<Sparks03>& t) { t.base<SparksStopper>(); }
  Sparks03() : SparksStopper(1) {}
};

}  // namespace game
