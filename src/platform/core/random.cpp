/*
 * Turns raw 64-bit generator outputs into bounded integers, floats and points. The point functions
 * draw each coordinate through the float range and repeat until the point fits, so one call may
 * use a varying number of outputs. Changing the number or order of draws shifts the later results
 * for a seed.
 */
#include "platform/core/random.h"

#include <algorithm>
#include <cmath>

namespace platform {

int Random::range(int min, int max) {
  if (max <= min) return min;
  // The span of two ints always fits 32 unsigned bits.
  const uint32_t n = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  uint64_t m = (next() >> 32) * static_cast<uint64_t>(n);
  if (static_cast<uint32_t>(m) < n) {
    // Always below n, which is why the cheaper test above can skip this division. With n = 3 it is
    // 1, so only a low half of 0 is redrawn.
    const uint32_t threshold = (0u - n) % n;  // 2^32 mod n: the draws that would favour low values
    while (static_cast<uint32_t>(m) < threshold) m = (next() >> 32) * static_cast<uint64_t>(n);
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float Random::range(float min, float max) {
  // Written as a negation so that a NaN bound also returns min.
  if (!(max > min)) return min;
  constexpr uint32_t kTop = (1u << 24) - 1;
  const uint32_t r = static_cast<uint32_t>(next() >> 40);
  if (r == kTop) return max;
  const float t = static_cast<float>(r) / static_cast<float>(kTop);
  return std::clamp(std::fma(max - min, t, min), min, max);
}

namespace {
float lengthSquared(float x, float y, float z = 0.0f) { return std::fma(z, z, std::fma(y, y, x * x)); }
}  // namespace

Vec3 Random::insideUnitSphere() {
  for (;;) {
    const float x = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    const float z = range(-1.0f, 1.0f);
    if (lengthSquared(x, y, z) <= 1.0f) return Vec3(x, y, z);
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    const Vec3 v = insideUnitSphere();
    const float d = lengthSquared(v.x, v.y, v.z);
    if (d > 1e-8f) {
      const float l = std::sqrt(d);
      return Vec3(v.x / l, v.y / l, v.z / l);
    }
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    const float x = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    if (lengthSquared(x, y) <= 1.0f) return Vec2(x, y);
  }
}

}  // namespace platform
