/*
 * Hands out scene objects from prepared, switched-off copies and takes them back instead of
 * destroying them. The Spawner's onCreate fills each usable ObjectCache and lists its copies in
 * activeCachedObjects; Spawn asks the cache for a copy, places it and marks it as handed out, and
 * Destroy looks an object up in that map to decide between switching off and real destruction.
 * Objects without a cache, or from another engine, are spawned and destroyed plainly.
 */
#include "robots/cache/Spawner.h"

#include <string>

namespace game {

using platform::ObjectRef;
using platform::SceneObject;

platform::Ref<Spawner> Spawner::spawner;

void ObjectCache::reflect(platform::RecordBuilder<ObjectCache>& r) {
  r.field("template", &ObjectCache::prefab);
  r.field("cacheSize", &ObjectCache::cacheSize);
  r.state("objects", &ObjectCache::objects);
  r.state("cacheIndex", &ObjectCache::cacheIndex);
}

void ObjectCache::Initialize() {
  objects.clear();
  cacheIndex = 0;
  const SceneObject* original = prefab.get();
  if (!original || cacheSize < 1) return;
  objects.resize(static_cast<size_t>(cacheSize));
  for (int i = 0; i < cacheSize; ++i) copyAt(i);
}

// Returns the living copy in the slot or makes a new one, switched off and with the slot number
// added to its name. Null only when a copy is needed and the template is gone.
SceneObject* ObjectCache::copyAt(int index) {
  ObjectRef& slot = objects[static_cast<size_t>(index)];
  if (SceneObject* o = slot.get()) return o;
  const SceneObject* original = prefab.get();
  if (!original) return nullptr;
  SceneObject* copy = original->engine().spawn(*original);
  copy->setActive(false);
  copy->setName(copy->name() + std::to_string(index));
  slot = ObjectRef(copy);
  return copy;
}

SceneObject* ObjectCache::GetNextObjectInCache() {
  const int size = static_cast<int>(objects.size());
  if (size == 0) return nullptr;
  // Brings any index into range, negative ones too: -1 with size 4 becomes 3.
  cacheIndex = ((cacheIndex % size) + size) % size;
  SceneObject* chosen = nullptr;
  // Looks for a switched-off copy, at most once round the ring.
  for (int i = 0; i < size; ++i) {
    // A copy that something destroyed outright is made again, so the cache keeps its size.
    chosen = copyAt(cacheIndex);
    if (!chosen || !chosen->activeSelf()) break;
    cacheIndex = (cacheIndex + 1) % size;
  }
  // Still active here means that every copy is in use. Taking it back first makes Spawn's
  // setActive(true) a real change from off to on.
  if (chosen && chosen->activeSelf()) {
    chosen->engine().log().warning("Spawn of " + (prefab ? prefab->name() : std::string("?")) +
                                   " exceeds cache size of " + std::to_string(cacheSize) +
                                   "! Reusing already active object.",
                                   ObjectRef(chosen));
    Spawner::Destroy(chosen);
  }
  cacheIndex = (cacheIndex + 1) % size;
  return chosen;
}

void Spawner::reflect(platform::TypeBuilder<Spawner>& t) {
  t.field("caches", &Spawner::caches);
  t.shared("spawner", &Spawner::spawner);
  t.single();
}

uint64_t Spawner::keyOf(const SceneObject& o) {
  auto raw = ObjectRef(&o).raw();
  // Index in the high half, generation in the low half, so an object that reuses a destroyed
  // copy's index gets a different key.
  return (uint64_t(raw.index) << 32) | raw.generation;
}

void Spawner::onCreate() {
  spawner = this;
  size_t total = 0;
  for (size_t i = 0; i < caches.size(); ++i) {
    ObjectCache& cache = caches[i];
    // A cache whose template did not resolve, or that holds no copy, is left out; its
    // spawns become plain copies and the level goes on.
    if (!cache.prefab) {
      engine().log().warning("Spawner on " + object().name() + ": cache " + std::to_string(i) +
                                 " has no template and is left out",
                             ObjectRef(&object()));
      continue;
    }
    if (cache.cacheSize < 1) {
      engine().log().warning("Spawner on " + object().name() + ": the cache of " + cache.prefab->name() +
                                 " has a size below 1 and is left out",
                             ObjectRef(&object()));
      continue;
    }
    cache.Initialize();
    total += static_cast<size_t>(cache.cacheSize);
  }
  activeCachedObjects.reserve(total);
  // Copies are listed before their first use, so Destroy recognises them even if they were never
  // handed out.
  for (const ObjectCache& cache : caches)
    for (const ObjectRef& copy : cache.copies())
      if (copy) activeCachedObjects[keyOf(*copy.get())] = false;
}

void Spawner::onDestroy() {
  // A later Spawner may have taken over the shared reference, which must then stay.
  if (spawner.get() == this) spawner = nullptr;
}

Spawner* Spawner::instance() { return spawner.get(); }

ObjectCache* Spawner::cacheFor(const SceneObject& original) {
  ObjectCache* found = nullptr;
  // With two caches for the same template the last one wins; empty ones are passed over.
  for (ObjectCache& cache : caches)
    if (cache.prefab.get() == &original && !cache.copies().empty()) found = &cache;
  return found;
}

bool Spawner::isHandedOut(const SceneObject& copy) const {
  auto it = activeCachedObjects.find(keyOf(copy));
  return it != activeCachedObjects.end() && it->second;
}

SceneObject* Spawner::Spawn(const SceneObject* original, platform::Vec3 position, platform::Quat rotation) {
  if (!original) return nullptr;
  Spawner* s = instance();
  // A Spawner of another engine (tests run several) is no cache for this one.
  ObjectCache* cache = s && &s->engine() == &original->engine() ? s->cacheFor(*original) : nullptr;
  SceneObject* copy = cache ? cache->GetNextObjectInCache() : nullptr;
  if (!copy) return original->engine().spawn(*original, position, rotation);
  // The pose is set before switching on, so code that runs on activation sees the new place.
  copy->setPositionAndRotation(position, rotation);
  copy->setActive(true);
  // This also lists copies that were remade after onCreate, which Destroy would otherwise really
  // destroy.
  s->activeCachedObjects[keyOf(*copy)] = true;
  return copy;
}

void Spawner::Destroy(SceneObject* object) {
  if (!object) return;
  Spawner* s = instance();
  if (s && &s->engine() == &object->engine()) {
    auto it = s->activeCachedObjects.find(keyOf(*object));
    // Being listed is what counts, not the flag, so handing back a cached copy twice just leaves
    // it switched off.
    if (it != s->activeCachedObjects.end()) {
      object->setActive(false);
      it->second = false;
      return;
    }
  }
  object->engine().destroy(object);
}

}  // namespace game

COGMARCH_REGISTER(game::Spawner)
