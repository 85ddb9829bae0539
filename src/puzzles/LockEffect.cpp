/*
 * Spawns a list of effect copies on request and schedules their removal along with that of the
 * object itself. CreateEffect does all of it in one call: the delays are handed to the engine, so
 * nothing here counts time.
 */
#include "puzzles/LockEffect.h"

#include "platform/render/camera.h"

namespace game {

void LockEffects::reflect(platform::RecordBuilder<LockEffects>& r) {
  r.field("effect", &LockEffects::effect).field("createAt", &LockEffects::createAt).field("removeAfter", &LockEffects::removeAfter);
}

void LockEffect::reflect(platform::TypeBuilder<LockEffect>& t) {
  t.state("thisTransform", &LockEffect::thisTransform);
  t.field("removeAfter", &LockEffect::removeAfter);
  t.field("effects", &LockEffect::effects);
  t.message("CreateEffect", &LockEffect::CreateEffect);
}

void LockEffect::CreateEffect() {
  // A copy of the list: a spawned effect's own start-up may not reach back into it.
  const std::vector<LockEffects> entries = effects;
  for (const LockEffects& e : entries) {
    platform::SceneObject* original = e.effect.get();
    // An entry without a template is skipped; the rest still spawn.
    if (!original) continue;
    platform::Vec3 position(0.0f);
    platform::Quat rotation = platform::identityQuat();
    // createAt wins over the camera, and position and rotation come from the same source.
    if (platform::SceneObject* at = e.createAt.get()) {
      position = at->position();
      rotation = at->rotation();
    } else if (platform::Camera* main = platform::Camera::main(engine())) {
      position = main->object().position();
      rotation = main->object().rotation();
    }
    platform::SceneObject* copy = engine().spawn(*original, position, rotation);
    if (copy && e.removeAfter > 0) engine().destroy(copy, e.removeAfter);
  }
  // Counted from the same call as the copies: with 2 here and 5 on an entry, that copy outlives
  // this object by three seconds.
  if (removeAfter > 0) engine().destroy(&object(), removeAfter);
}

COGMARCH_REGISTER(game::LockEffect)

}  // namespace game
