// The object cache against plain spawning: 10,000 bullets handed out and back through the
// level's Spawner, beside the same 10,000 spawned and destroyed. Each round ends with a
// frame, which is when plain destruction takes place. Read the two times as a ratio.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "robots/SimpleBullet.h"
#include "robots/cache/Spawner.h"

using namespace platform;

namespace {

constexpr int kBullets = 10000;

// A bullet as the guns spawn it: a root with its flight component and a tracer child.
SceneObject* bulletTemplate(Engine& e) {
  SceneObject* t = e.createObject("Bullet", nullptr, Storage::Template);
  t->addComponent<game::SimpleBullet>();
  e.createObject("Tracer", t);
  return t;
}

void BM_BulletsThroughTheCache(benchmark::State& st) {
  Engine e;
  SceneObject* bullet = bulletTemplate(e);
  SceneObject* level = e.createObject("Level");
  level->setActive(false);
  auto* spawner = level->addComponent<game::Spawner>();
  game::ObjectCache cache;
  cache.prefab = bullet;
  cache.cacheSize = kBullets;
  spawner->caches.push_back(cache);
  level->setActive(true);
  std::vector<SceneObject*> out(kBullets);
  e.runFrame(0.0f);
  for (auto _ : st) {
    for (int i = 0; i < kBullets; ++i) out[i] = game::Spawner::Spawn(bullet, Vec3(float(i), 0, 0), identityQuat());
    for (SceneObject* o : out) game::Spawner::Destroy(o);
    e.runFrame(0.0f);
  }
  st.SetItemsProcessed(st.iterations() * kBullets);
}
BENCHMARK(BM_BulletsThroughTheCache)->Unit(benchmark::kMillisecond);

// The baseline: a new copy for every shot, destroyed after it.
void BM_BulletsSpawnedAndDestroyed(benchmark::State& st) {
  Engine e;
  SceneObject* bullet = bulletTemplate(e);
  std::vector<SceneObject*> out(kBullets);
  e.runFrame(0.0f);
  for (auto _ : st) {
    for (int i = 0; i < kBullets; ++i) out[i] = e.spawn(*bullet, Vec3(float(i), 0, 0), identityQuat());
    for (SceneObject* o : out) e.destroy(o);
    e.runFrame(0.0f);
  }
  st.SetItemsProcessed(st.iterations() * kBullets);
}
BENCHMARK(BM_BulletsSpawnedAndDestroyed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
