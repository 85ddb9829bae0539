#pragma once
// The object cache: the robot sections spawn the same short-lived things (bullets,
// explosions, damage effects) again and again, so the level's Spawner makes copies of
// them when it is created and hands those out instead of creating and destroying objects.
// A handed-back copy is only switched off and waits for its next use.
//
// Every spawn and removal of the robot components goes through Spawner::Spawn and
// Spawner::Destroy; without a Spawner in the scene (or without a cache for a template)
// they fall back to plain copies and plain destruction.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"

namespace game {

// One cached template: its copies and where the search for a free one starts.
struct ObjectCache {
  static constexpr const char* kRecordName = "ObjectCache";
  static void reflect(platform::RecordBuilder<ObjectCache>& r);

  platform::ObjectRef prefab;  // shown as "template": the template this cache serves
  int cacheSize = 10;          // copies made when the Spawner is created; 1 or more

  // Makes the copies, each switched off at once and named "<copy name><index>".
  void Initialize();
  // The next switched-off copy in ring order; when all are out, the one just before the
  // search's start is taken back (with a warning) and handed out again.
  platform::SceneObject* GetNextObjectInCache();

  const std::vector<platform::ObjectRef>& copies() const { return objects; }
  int nextIndex() const { return cacheIndex; }

private:
  platform::SceneObject* copyAt(int index);  // remakes a copy something else destroyed
  std::vector<platform::ObjectRef> objects;
  int cacheIndex = 0;
};

class Spawner : public platform::Component {
public:
  static constexpr const char* kTypeName = "Spawner";
  static void reflect(platform::TypeBuilder<Spawner>& t);

  std::vector<ObjectCache> caches;

  // A copy of `original` at the pose: a cached one when the level's Spawner has a cache for
  // it (the last such cache), else a new one. nullptr only without a template.
  static platform::SceneObject* Spawn(const platform::SceneObject* original, platform::Vec3 position,
                                      platform::Quat rotation);
  static platform::SceneObject* Spawn(platform::ObjectRef original, platform::Vec3 position, platform::Quat rotation) {
    return Spawn(original.get(), position, rotation);
  }
  // Hands a cached copy back (switched off, free again); destroys any other object.
  static void Destroy(platform::SceneObject* object);
  // The level's Spawner, or nullptr: one per scene, shared by everything in it.
  static Spawner* instance();

  // Whether `copy` is one of this Spawner's copies and handed out now.
  bool isHandedOut(const platform::SceneObject& copy) const;

  void onCreate() override;
  void onDestroy() override;

private:
  static uint64_t keyOf(const platform::SceneObject& o);
  ObjectCache* cacheFor(const platform::SceneObject& original);

  std::unordered_map<uint64_t, bool> activeCachedObjects;  // true while handed out
  static platform::Ref<Spawner> spawner;
};

}  // namespace game
