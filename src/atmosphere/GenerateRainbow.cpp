/*
 * Computes the points of the line renderer on the same object from the segment count and the
 * spacings, each time the "New" message arrives.
 */
#include "atmosphere/GenerateRainbow.h"

#include "platform/render/renderers.h"

namespace game {

using namespace platform;

void GenerateRainbow::reflect(TypeBuilder<GenerateRainbow>& t) {
  t.field("segments", &GenerateRainbow::segments);
  t.field("zSpacing", &GenerateRainbow::zSpacing);
  t.field("ySpacing", &GenerateRainbow::ySpacing);
  t.field("curveTypeA", &GenerateRainbow::curveTypeA);
  t.field("i", &GenerateRainbow::i);
  t.message("New", &GenerateRainbow::New);
}

void GenerateRainbow::New() {
  auto* line = getComponent<LineRenderer>();
  if (!line) return;
  line->setPositionCount(std::max(0, segments));
  const float n = float(segments);
  for (i = 0.0f; i < n; i += 1.0f) {
    // The arch is a parabola with zeros at i = 0 and i = n. With n = 10 and ySpacing 1, point 5
    // lies at 25 / 30 = 0.83 and the last point, 9, at 0.3.
    float y = curveTypeA ? i * ySpacing : -(i * (i - n)) / (3.0f * n) * ySpacing;
    float z = curveTypeA ? i * i * zSpacing : i * zSpacing;
    line->setPosition(int(i), Vec3(0.0f, y, z));
  }
}

COGMARCH_REGISTER(game::GenerateRainbow)

}  // namespace game
