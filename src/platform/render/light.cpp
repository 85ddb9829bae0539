/*
 * Exposes a light's fields to reflection, registers it with the renderer from creation to
 * destruction, and tests whether its light can reach a point.
 */
#include "platform/render/light.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace platform {

std::vector<std::pair<std::string, LightKind>> enumValues(LightKind*) {
  return {{"Directional", LightKind::Directional}, {"Point", LightKind::Point}, {"Spot", LightKind::Spot}};
}

void Light::reflect(TypeBuilder<Light>& t) {
  t.field("kind", &Light::kind)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle);
}

COGMARCH_REGISTER(Light)

void Light::onCreate() {
  if (Renderer* r = engine().module<Renderer>()) r->add(this);
}

void Light::onDestroy() {
  if (Renderer* r = engine().module<Renderer>()) r->remove(this);
}

bool Light::reaches(Vec3 point) const {
  if (kind == LightKind::Directional) return true;
  Vec3 d = point - object().position();
  float dist = glm::length(d);
  if (dist > range) return false;
  // The full cone is halved: 30 degrees allows 15 either side of forward. At the light's own
  // position there is no direction to measure, so the angle test is skipped.
  if (kind == LightKind::Spot && dist > 1e-6f) return angleBetween(object().forward(), d) <= spotAngle * 0.5f;
  return true;
}

}  // namespace platform
