#pragma once
// Spawners stage the waves of a robot section. On a signal SpawnObject places one enemy at
// its own pose, SpawnMultipleObjects one at each of its child markers in turn; both report
// through onDestroyedSignals once everything they placed is gone (a cached copy counts as
// gone when it is handed back). They are switched off except while they watch.
//
// A spawner without a template says so, with its object's name, and places nothing: a wave
// that never came must not report itself cleared.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "robots/signals/SignalSender.h"

namespace game {

class SpawnObject : public platform::Component {
public:
  static constexpr const char* kTypeName = "SpawnObject";
  static void reflect(platform::TypeBuilder<SpawnObject>& t);

  platform::ObjectRef objectToSpawn;
  SignalSender onDestroyedSignals;

  void onCreate() override;
  void OnSignal();
  void everyFrame() override;

  platform::SceneObject* spawnedObject() const { return spawned.get(); }

private:
  platform::ObjectRef spawned;
};

// Whether a spawned enemy has left the level: destroyed, or switched off (handed back).
bool spawnGone(const platform::ObjectRef& spawned);
// The start-up warning of a spawner that has nothing to place; true when it has a template.
bool spawnerHasTemplate(const platform::Component& spawner, const platform::ObjectRef& objectToSpawn);

}  // namespace game
