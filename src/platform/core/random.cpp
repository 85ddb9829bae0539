#include "platform/core/random.h"

#include <cmath>

namespace platform {

int Random::range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(gen_);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  // Inclusive of both ends: draw on a fine integer grid so that `max` itself can come up.
  std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
  float t = static_cast<float>(d(gen_)) / static_cast<float>(1u << 24);
  return min + (max - min) * t;
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 v(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 v = insideUnitSphere();
    float l = glm::length(v);
    if (l > 1e-4f) return v / l;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 v(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

}  // namespace platform
