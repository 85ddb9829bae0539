#pragma once
// The spawner of a whole group: one enemy at each child marker, in hierarchy order, with a
// pause between them; it reports once every one of them is gone.

#include <vector>

#include "robots/SpawnObject.h"

namespace game {

class SpawnMultipleObjects : public platform::Component {
public:
  static constexpr const char* kTypeName = "SpawnMultipleObjects";
  static void reflect(platform::TypeBuilder<SpawnMultipleObjects>& t);

  platform::ObjectRef objectToSpawn;
  float delayInBetween = 0;  // seconds between two markers
  SignalSender onDestroyedSignals;

  void onCreate() override;
  platform::Routine OnSignal();
  void everyFrame() override;

  const std::vector<platform::ObjectRef>& spawnedObjects() const { return spawned; }

private:
  std::vector<platform::ObjectRef> spawned;
};

}  // namespace game
