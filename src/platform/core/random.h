#pragma once
// One seedable random service for the whole game; `--seed` makes a run repeatable, on every
// platform and with every standard library. The generator is std::mt19937_64, whose output
// for a seed the C++ standard fixes; the standard's distributions are not fixed (they differ
// between library implementations), so every draw below maps the raw 64-bit outputs itself:
//
//   integer in [min, max), n = max - min > 0:
//     r = top 32 bits of one output; m = r * n (64-bit product); low = m mod 2^32.
//     While low < (2^32 - n) mod n, draw a new r and recompute (rejection keeps all n
//     values equally likely). Result: min + (m >> 32).  (Lemire's multiply-shift.)
//     n <= 0 gives min and draws nothing.
//   float in [min, max], max > min:
//     r = top 24 bits of one output. r = 2^24 - 1 gives max itself; otherwise
//     t = r / (2^24 - 1) (float division) and the result is fma(max - min, t, min), kept
//     within [min, max]. Both ends can come up. max <= min gives min and draws nothing.
//   points: insideUnitCircle draws x then y, insideUnitSphere x, y then z, each a float in
//     [-1, 1], until fma-summed x*x + y*y (+ z*z) <= 1; onUnitSphere divides such a point
//     with a squared length above 1e-8 by its length.
// Float steps are spelled out (fma, division, sqrt are exactly rounded in IEEE 754), so
// no compiler may fuse or reorder them differently.

#include <cstdint>
#include <random>

#include "platform/core/math.h"

namespace platform {

class Random {
public:
  explicit Random(uint64_t seed = 12345) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  uint64_t next() { return gen_(); }    // the generator's raw output, all 64 bits
  int range(int min, int max);          // [min, max); min when max <= min
  float range(float min, float max);    // [min, max]; min when max <= min
  float value() { return range(0.0f, 1.0f); }  // [0, 1]
  Vec3 insideUnitSphere();              // length <= 1
  Vec3 onUnitSphere();                  // length 1
  Vec2 insideUnitCircle();              // length <= 1

private:
  std::mt19937_64 gen_;
};

}  // namespace platform
