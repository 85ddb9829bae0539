#include "robots/SpawnMultipleObjects.h"

#include "robots/cache/Spawner.h"

namespace game {

void SpawnMultipleObjects::reflect(platform::TypeBuilder<SpawnMultipleObjects>& t) {
  t.field("objectToSpawn", &SpawnMultipleObjects::objectToSpawn);
  t.field("delayInBetween", &SpawnMultipleObjects::delayInBetween);
  t.field("onDestroyedSignals", &SpawnMultipleObjects::onDestroyedSignals);
  t.state("spawned", &SpawnMultipleObjects::spawned);
  t.message("OnSignal", &SpawnMultipleObjects::OnSignal);
}

void SpawnMultipleObjects::onCreate() {
  setEnabled(false);
  spawnerHasTemplate(*this, objectToSpawn);
}

platform::Routine SpawnMultipleObjects::OnSignal() {
  if (!objectToSpawn) co_return;
  // The markers as they are now: a marker added during the wave waits for the next one.
  std::vector<platform::ObjectRef> markers;
  for (platform::SceneObject* child : object().children()) markers.emplace_back(child);
  for (size_t i = 0; i < markers.size(); ++i) {
    platform::SceneObject* marker = markers[i].get();
    if (!marker) continue;
    spawned.emplace_back(Spawner::Spawn(objectToSpawn, marker->position(), marker->rotation()));
    co_await platform::wait(delayInBetween);
  }
  setEnabled(true);
}

void SpawnMultipleObjects::everyFrame() {
  if (spawned.empty()) {
    onDestroyedSignals.SendSignals(*this);
    setEnabled(false);
    return;
  }
  // One entry a frame, only the first: later ones that are gone go when they reach the front.
  if (spawnGone(spawned.front())) spawned.erase(spawned.begin());
}

}  // namespace game

COGMARCH_REGISTER(game::SpawnMultipleObjects)
