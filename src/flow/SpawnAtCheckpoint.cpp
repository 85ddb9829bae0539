#include "flow/SpawnAtCheckpoint.h"

#include "robots/Health.h"

namespace game {

void SpawnAtCheckpoint::reflect(platform::TypeBuilder<SpawnAtCheckpoint>& t) {
  t.field("checkpoint", &SpawnAtCheckpoint::checkpoint);
  t.message("OnSignal", &SpawnAtCheckpoint::OnSignal);
  t.message("ResetHealthOnAll", &SpawnAtCheckpoint::ResetHealthOnAll);
}

void SpawnAtCheckpoint::OnSignal() {
  if (platform::SceneObject* point = checkpoint.get()) {
    object().setPosition(point->position());
    object().setRotation(point->rotation());
  }
  ResetHealthOnAll();
}

void SpawnAtCheckpoint::ResetHealthOnAll() {
  // Health is switched off while it has nothing to do: those count too, on live objects.
  for (Health* h : engine().findComponents<Health>(true)) {
    if (!h->object().activeInHierarchy()) continue;
    h->dead = false;
    h->health = h->maxHealth;
  }
}

}  // namespace game

COGMARCH_REGISTER(game::SpawnAtCheckpoint)
