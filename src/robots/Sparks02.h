#pragma once
// Sparks that stop emitting 5 s after they start.

#include "robots/SparksStopper.h"

namespace game {

class Sparks02 : public SparksStopper {
public:
  static constexpr const char* kTypeName = "Sparks02";
  static void reflect(platform::TypeBuilder<Sparks02>& t) { t.base<SparksStopper>(); }
  Sparks02() : SparksStopper(5) {}
};

}  // namespace game
