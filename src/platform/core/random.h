#pragma once
// One seedable random service for the whole game; `--seed` makes a run repeatable.

#include <cstdint>
#include <random>

#include "platform/core/math.h"

namespace platform {

class Random {
public:
  explicit Random(uint64_t seed = 12345) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  int range(int min, int max);          // [min, max); min when max <= min
  float range(float min, float max);    // [min, max]
  float value() { return range(0.0f, 1.0f); }  // [0, 1]
  Vec3 insideUnitSphere();
  Vec3 onUnitSphere();
  Vec2 insideUnitCircle();

private:
  std::mt19937_64 gen_;
};

}  // namespace platform
