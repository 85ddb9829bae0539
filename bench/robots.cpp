// The object cache against plain spawning: 10,000 bullets handed out and back through the
// level's Spawner, beside the same 10,000 spawned and destroyed. Each round ends with a
// frame, which is when plain destruction takes place. Read the two times as a ratio.
//
// A robot level frame with 100 live robots and 300 bullets: its time, and the share of it
// that each subsystem takes (the counters "... %"), as ratios within the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/install.h"
#include "platform/scene/scene_store.h"
#include "robots/Health.h"
#include "robots/HoverMovementMotor.h"
#include "robots/SimpleBullet.h"
#include "robots/SwarmAI.h"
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

// ---- a robot level frame, phase by phase ------------------------------------------------
// The engine has no per-phase timer, so the frame is bracketed from outside: modules at the
// very ends of each module phase and at the gaps between navigation (10), animation (20)
// and the rest, and two frame-call components, the first and the last to be made, around
// the frame calls. What lies between two marks is charged to the phase it brackets.

using Clock = std::chrono::steady_clock;

struct PhaseTimes {
  enum Phase { Physics, FrameCalls, Routines, Agents, Animation, RenderRecord, Count };
  static constexpr const char* kNames[Count] = {"physics", "frame calls", "routines", "agents", "animation",
                                                "rendering record"};
  double seconds[Count] = {};
  Clock::time_point physicsStart, frameCallsStart, frameCallsEnd, afterFrameStart, agentsEnd, animationEnd, renderStart;
  void add(Phase p, Clock::time_point from, Clock::time_point to) {
    seconds[p] += std::chrono::duration<double>(to - from).count();
  }
};

// A module at one end of the module phases.
class PhaseMark : public Module {
public:
  PhaseMark(PhaseTimes& t, int order) : times_(t), order_(order) {}
  int order() const override { return order_; }
  void beforePhysicsStep() override {
    if (first()) times_.physicsStart = Clock::now();
  }
  void physicsStep(float) override {
    if (order_ == kLast) times_.add(PhaseTimes::Physics, times_.physicsStart, Clock::now());
  }
  void afterFrameCalls() override {
    Clock::time_point now = Clock::now();
    if (first()) {
      times_.add(PhaseTimes::Routines, times_.frameCallsEnd, now);
      times_.afterFrameStart = now;
    } else if (order_ == kAfterAgents) {
      times_.add(PhaseTimes::Agents, times_.afterFrameStart, now);
      times_.agentsEnd = now;
    } else if (order_ == kAfterAnimation) {
      times_.add(PhaseTimes::Animation, times_.agentsEnd, now);
    }
  }
  void render() override {
    if (first()) times_.renderStart = Clock::now();
    else if (order_ == kLast) times_.add(PhaseTimes::RenderRecord, times_.renderStart, Clock::now());
  }
  static constexpr int kFirst = -100000, kAfterAgents = 15, kAfterAnimation = 25, kLast = 100000;

private:
  bool first() const { return order_ == kFirst; }
  PhaseTimes& times_;
  int order_;
};

// A frame call at one end of the frame calls.
struct FrameCallMark : Component {
  static constexpr const char* kTypeName = "FrameCallMarkForBench";
  static void reflect(TypeBuilder<FrameCallMark>&) {}
  PhaseTimes* times = nullptr;
  bool opens = true;
  void everyFrame() override {
    if (!times) return;
    if (opens) {
      times->frameCallsStart = Clock::now();
    } else {
      times->frameCallsEnd = Clock::now();
      times->add(PhaseTimes::FrameCalls, times->frameCallsStart, times->frameCallsEnd);
    }
  }
};

SceneObject* firstNamed(Engine& e, const std::string& name) {
  for (SceneObject* o : e.allObjects())
    if (o->name() == name) return o;
  return nullptr;
}

// The robot level with 100 live robots about the player and 300 bullets in flight: 30
// patrolling mechs, 30 spiders on guard, 25 kamikazes and a swarm of 15 buzzers on the
// player, who cannot be hurt, so that the crowd stays the same from frame to frame. The
// level's own sleeping pen and yard robots stay asleep.
void buildCrowdedLevel(Engine& e, PhaseTimes& times) {
  // Made first and kept through the load, so that its frame call comes before all others.
  SceneObject* open = e.createObject("FrameCallsOpen");
  open->addComponent<FrameCallMark>()->times = &times;
  open->keepAcrossLoads();
  std::ifstream in(std::string(COGMARCH_CONTENT_DIR) + "/scenes/robot_level.json");
  e.scenes().loadFromJson(nlohmann::json::parse(in), "robot_level");
  e.runFrame(1.0f / 60);
  SceneObject* player = firstNamed(e, "Player");
  player->getComponent<game::Health>()->invincible = true;
  player->setPosition({0, 1, 60});
  SceneObject* mech = firstNamed(e, "EnemyMech");
  SceneObject* spider = firstNamed(e, "EnemySpider");
  SceneObject* kamikaze = firstNamed(e, "KamikazeBuzzer");
  SceneObject* buzzer = firstNamed(e, "SwarmBuzzer");
  SceneObject* swarmVolume = firstNamed(e, "Swarm");
  swarmVolume->setPosition({0, 1, 60});
  auto place = [&](SceneObject* original, int count, auto where) {
    std::vector<SceneObject*> out;
    for (int i = 0; i < count; ++i) {
      SceneObject* copy = e.spawn(*original, where(i), original->rotation());
      copy->setActive(true);
      out.push_back(copy);
    }
    return out;
  };
  place(mech, 29, [](int i) { return Vec3(-6 + float(i % 6) * 2.4f, 1.1f, 54 + float(i / 6) * 3); });
  place(spider, 30, [](int i) { return Vec3(-7 + float(i % 10) * 1.5f, 0.75f, 86 + float(i / 10) * 3); });
  place(kamikaze, 25, [](int i) { return Vec3(-6 + float(i % 8) * 1.7f, 1.2f, 40 + float(i / 8) * 2); });
  auto buzzers = place(buzzer, 13, [](int i) { return Vec3(-6 + float(i) * 1, 1.6f, 66); });
  auto* swarm = swarmVolume->getComponent<game::SwarmAI>();
  for (SceneObject* b : buzzers) swarm->buzzers.emplace_back(b->getComponent<game::HoverMovementMotor>());
  // The swarm takes in its buzzers when it is made.
  swarmVolume->setActive(false);
  swarmVolume->setActive(true);
  SceneObject* shot = e.findTemplate("PlayerShot");
  shot->getComponent<game::SimpleBullet>()->lifeTime = 1e9f;
  for (int i = 0; i < 300; ++i)
    e.spawn(*shot, Vec3(-7 + float(i % 15), 1, 50 + float(i / 15)), quatFromEuler(Vec3(0, float(i * 37 % 360), 0)));
  e.createObject("FrameCallsClose")->addComponent<FrameCallMark>()->opens = false;
  firstNamed(e, "FrameCallsClose")->getComponent<FrameCallMark>()->times = &times;
}

void BM_RobotLevelFrame(benchmark::State& st) {
  Engine e;
  InstallOptions opts;
  if (!installPlatform(e, opts)) {
    st.SkipWithError("no platform");
    return;
  }
  PhaseTimes times;
  e.addModule(std::make_unique<PhaseMark>(times, PhaseMark::kFirst));
  e.addModule(std::make_unique<PhaseMark>(times, PhaseMark::kAfterAgents));
  e.addModule(std::make_unique<PhaseMark>(times, PhaseMark::kAfterAnimation));
  e.addModule(std::make_unique<PhaseMark>(times, PhaseMark::kLast));
  e.scenes().loadProject(COGMARCH_CONTENT_DIR);
  buildCrowdedLevel(e, times);
  for (int i = 0; i < 30; ++i) e.runFrame(1.0f / 60);  // everyone awake and moving
  times = PhaseTimes{};
  double total = 0;
  for (auto _ : st) {
    Clock::time_point t0 = Clock::now();
    e.runFrame(1.0f / 60);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  const double frames = double(st.iterations());
  st.counters["frame_ms"] = total / frames * 1e3;
  for (int p = 0; p < PhaseTimes::Count; ++p)
    st.counters[std::string(PhaseTimes::kNames[p]) + " %"] = total > 0 ? times.seconds[p] / total * 100 : 0;
  int robots = 0, bullets = 0;
  for (SceneObject* o : e.allObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (o->getComponent<game::Health>() && o->layer() == e.layers().fromName("Enemies")) ++robots;
    if (o->getComponent<game::SimpleBullet>()) ++bullets;
  }
  st.counters["robots"] = robots;
  st.counters["bullets"] = bullets;
}
BENCHMARK(BM_RobotLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
