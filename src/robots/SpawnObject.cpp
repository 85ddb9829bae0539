/*
 * Spawns one copy on a signal and reports when it is gone. The component's enabled state doubles
 * as the "watching" flag: off from creation, on after a spawn that has receivers, off again once
 * the report is sent.
 */
#include "robots/SpawnObject.h"

#include "robots/cache/Spawner.h"

namespace game {

void SpawnObject::reflect(platform::TypeBuilder<SpawnObject>& t) {
  t.field("objectToSpawn", &SpawnObject::objectToSpawn);
  t.field("onDestroyedSignals", &SpawnObject::onDestroyedSignals);
  t.state("spawned", &SpawnObject::spawned);
  t.message("OnSignal", &SpawnObject::OnSignal);
}

// A copy that is merely inactive counts as gone, just like a destroyed one.
bool spawnGone(const platform::ObjectRef& spawned) {
  platform::SceneObject* o = spawned.get();
  return !o || !o->activeInHierarchy();
}

bool spawnerHasTemplate(const platform::Component& spawner, const platform::ObjectRef& objectToSpawn) {
  if (objectToSpawn) return true;
  spawner.engine().log().warning(spawner.typeName() + " on " + spawner.object().name() +
                                     " has no template to spawn; it places nothing",
                                 platform::ObjectRef(&spawner.object()));
  return false;
}

void SpawnObject::onCreate() {
  setEnabled(false);
  spawnerHasTemplate(*this, objectToSpawn);
}

void SpawnObject::OnSignal() {
  if (!objectToSpawn) return;
  // A new signal overwrites the reference, so only the latest copy is watched.
  spawned = platform::ObjectRef(Spawner::Spawn(objectToSpawn, object().position(), object().rotation()));
  if (!onDestroyedSignals.receivers.empty()) setEnabled(true);
}

void SpawnObject::everyFrame() {
  if (!spawnGone(spawned)) return;
  onDestroyedSignals.SendSignals(*this);
  // Ends the watch, so each one reports once.
  setEnabled(false);
}

}  // namespace game

COGMARCH_REGISTER(game::SpawnObject)
