/*
 * Splits an explosion into a part done once and a part repeated on each activation. onCreate()
 * gives the streaks random widths and directions, so a reused copy keeps its streaks; onEnable()
 * brings back whatever the last run moved or switched off and schedules the two delayed calls that
 * end the new run. Those calls go by name, so the strings given to invoke() must match the
 * messages registered in reflect().
 */
#include "robots/ExplosionControl.h"

#include <cmath>

#include "robots/ExplosionTrail.h"

namespace game {

using platform::Vec3;

void ExplosionControl::reflect(platform::TypeBuilder<ExplosionControl>& t) {
  t.field("trails", &ExplosionControl::trails);
  t.field("emitter", &ExplosionControl::emitter);
  t.field("lineRenderer", &ExplosionControl::lineRenderer);
  t.field("lightDecal", &ExplosionControl::lightDecal);
  t.field("autoDisableAfter", &ExplosionControl::autoDisableAfter);
  t.message("DisableEmitter", &ExplosionControl::DisableEmitter);
  t.message("DisableStuff", &ExplosionControl::DisableStuff);
}

void ExplosionControl::onCreate() {
  platform::Random& random = engine().random();
  for (auto& ref : lineRenderer) {
    platform::LineRenderer* line = ref.get();
    if (!line) continue;
    float width = random.range(0.25f, 0.5f);
    line->setWidth(width, width);
    // A streak pointing up and out.
    Vec3 out = random.onUnitSphere();
    // Folds the lower half of the sphere upwards: (0.6, -0.8, 0) becomes (0.6, 0.8, 0), still of
    // length 1.
    out.y = std::fabs(out.y);
    float length = random.range(8.0f, 12.0f);
    line->setPositionCount(2);
    line->setPosition(0, Vec3(0.0f));
    line->setPosition(1, out * length);
  }
}

void ExplosionControl::onEnable() {
  if (platform::SceneObject* decal = lightDecal.get()) {
    decal->setLocalScale(Vec3(1.0f));
    decal->setActive(true);
  }
  for (auto& ref : trails) {
    platform::SceneObject* trail = ref.get();
    if (!trail) continue;
    // The last flight left the trail where it landed and ExplosionTrail disabled itself there, so
    // both its position and its component need resetting.
    trail->setLocalPosition(Vec3(0.0f));
    trail->setActive(true);
    if (auto* flight = trail->getComponent<ExplosionTrail>()) flight->setEnabled(true);
  }
  for (auto& ref : lineRenderer) {
    platform::LineRenderer* line = ref.get();
    if (!line) continue;
    line->object().setLocalPosition(Vec3(0.0f));
    line->object().setActive(true);
    line->setEnabled(true);
  }
  if (platform::ParticleEmitter* sparks = emitter.get()) {
    sparks->emit = true;
    sparks->setEnabled(true);
    sparks->object().setActive(true);
    invoke("DisableEmitter", sparks->maxEnergy);
  }
  invoke("DisableStuff", autoDisableAfter);
}

void ExplosionControl::DisableEmitter() {
  if (platform::ParticleEmitter* sparks = emitter.get()) {
    sparks->emit = false;
    sparks->setEnabled(false);
  }
}

void ExplosionControl::DisableStuff() { object().setActive(false); }

}  // namespace game

COGMARCH_REGISTER(game::ExplosionControl)
