/*
 * Drives the dissolve frame by frame. A request or a direct setUp prepares the material and sets
 * the dissolve flag; while it is set, everyFrame lowers the threshold through advance and counts
 * the lifetime that leads to the end action.
 */
#include "triggers/DissolveCore.h"

#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "triggers/switch_objects.h"

namespace game {

void DissolveCore::reflect(platform::TypeBuilder<DissolveCore>& t) {
  t.field("dissolveSpeed", &DissolveCore::dissolveSpeed);
  t.state("sliceAmount", &DissolveCore::sliceAmount);
  t.state("dissolve", &DissolveCore::dissolve);
}

std::shared_ptr<platform::Material> DissolveCore::materialOf(platform::SceneObject& o) {
  auto* r = o.getComponent<platform::RendererComponent>();
  return r ? r->material() : nullptr;
}

std::shared_ptr<platform::Material> DissolveCore::ownMaterial() const { return materialOf(object()); }

// With a stop value of 0.2 the effect stops once sliceAmount falls below about -0.574, which takes
// some 5.75 seconds at the default speed of 0.1.
bool DissolveCore::advance(platform::Material& material) {
  sliceAmount -= engine().time().deltaTime * dissolveSpeed;
  material.setFloat(kPower, threshold(sliceAmount));
  if (material.getFloat(kPower) < stopValue_) {
    dissolve = false;
    return true;
  }
  return false;
}

void DissolveEffect::reflect(platform::TypeBuilder<DissolveEffect>& t) {
  t.base<DissolveCore>();
  t.field("dissolveShader", &DissolveEffect::dissolveShader);
  t.field("dissolvePattern", &DissolveEffect::dissolvePattern);
  t.field("dissolveEmissionColor", &DissolveEffect::dissolveEmissionColor);
  t.field("LifeTime", &DissolveEffect::LifeTime);
  t.state("RespawnTime", &DissolveEffect::RespawnTime);
  t.field("zvuk", &DissolveEffect::zvuk);
}

void DissolveEffect::setUp(platform::Material& material) {
  if (dissolveShader) material.setShader(dissolveShader);
  material.setColor(kEmissionColor, dissolveEmissionColor);
  material.setFloat(kEmissionThickness, -0.05f);
  material.setTexture(kPattern, dissolvePattern);
  // Every object burns along its own part of the pattern.
  platform::Random& random = engine().random();
  const float u = random.range(1.0f, 10.0f);
  const float v = random.range(1.0f, 10.0f);
  material.setTextureOffset(kPattern, {u, v});
  dissolve = true;
}

void DissolveEffect::everyFrame() {
  beforeProgress();
  if (starts) {
    // Cleared even when there is no material, so a request is served at most once.
    starts = false;
    if (auto m = ownMaterial()) setUp(*m);
  }
  // Lifetime is counted only past this point, so LifeTime must run out before the threshold stops
  // the effect: the default 5.1 seconds fits within the 5.75.
  if (!dissolve) return;
  auto m = ownMaterial();
  if (!m) return;
  advance(*m);
  if (end_ == End::None) return;
  RespawnTime += engine().time().deltaTime;
  // Stays true in later frames, so SilenceOnly switches the sound off again each frame until the
  // dissolve stops.
  if (RespawnTime > LifeTime) endOfLifetime();
}

void DissolveEffect::endOfLifetime() {
  switch (end_) {
    case End::None: break;
    case End::DestroySelf: engine().destroy(&object()); break;
    case End::SilenceAndDestroySelf:
      triggers::switchOff(zvuk);
      engine().destroy(&object());
      break;
    case End::SilenceOnly: triggers::switchOff(zvuk); break;
  }
}

}  // namespace game
