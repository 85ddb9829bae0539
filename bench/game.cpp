// Whole frames of a level built in code: a 100 x 100 m walled floor, 500 crates, 100 trigger
// volumes, 2,000 props seen by the player's camera, and 0 to 1,000 hostile monsters that
// wander, with or without the player standing among them (then some chase and strike).
// Besides the frame it reports each phase of the frame, from the engine's frame profile, in
// milliseconds per frame. Compare runs as ratios measured in one session, on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ai/AdvancedAiEnemy.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_store.h"

using namespace platform;

namespace {

constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 10;
constexpr int kWallLayer = 12;
constexpr float kHalf = 50.0f;  // the level spans -50..50 m on x and z
constexpr float kFrame = 1.0f / 60.0f;

// The player's side of the monsters' messages.
class BenchPlayer : public Component {
public:
  static constexpr const char* kTypeName = "BenchPlayer";
  static void reflect(TypeBuilder<BenchPlayer>& t) { t.message("SubtractHealth", &BenchPlayer::hurt); }
  void hurt(float d) { taken += d; }
  float taken = 0;
};
COGMARCH_REGISTER(BenchPlayer)

// A volume that counts who passes, as the level's scripted scares do.
class BenchZone : public Component {
public:
  static constexpr const char* kTypeName = "BenchZone";
  static void reflect(TypeBuilder<BenchZone>&) {}
  void onVolumeEnter(Collider&) override { ++enters; }
  void onVolumeLeave(Collider&) override { ++leaves; }
  int enters = 0, leaves = 0;
};
COGMARCH_REGISTER(BenchZone)

// A prop that changes its look before it is drawn.
class BenchFlicker : public Component {
public:
  static constexpr const char* kTypeName = "BenchFlicker";
  static void reflect(TypeBuilder<BenchFlicker>&) {}
  void beforeRender(Camera&) override { phase += 0.01f; }
  float phase = 0;
};
COGMARCH_REGISTER(BenchFlicker)

// A small deterministic generator, so that every run builds the same level.
struct Lcg {
  uint32_t s;
  float next() {
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) / float(1u << 24);
  }
  float in(float lo, float hi) { return lo + (hi - lo) * next(); }
};

Json box(const std::string& name, Vec3 at, Vec3 size, int layer, Json components) {
  return {{"name", name}, {"layer", layer}, {"position", {at.x, at.y, at.z}}, {"components", components}};
}

Json monster(int i, Vec3 at, bool chaser) {
  Json ai = {{"type", "AdvancedAiEnemy"},
             {"patrolMode", chaser ? "In_Place" : "Dynamic_Wandering"},
             {"attackMode", "Melee"},
             {"generalParameters", {{"botHealth", 100}, {"canAlert", false}}},
             {"navigationRanges", {{"wanderingRadius", 6}, {"wanderingIdleInterval", 1.0}, {"patrolSpeed", 1.5}}},
             {"animations",
              {{"idleAnim", {"Idle"}}, {"wanderingAnim", {"Walk"}}, {"chasingAnim", {"Run"}},
               {"meleeAttackAnim", {"Blow"}}, {"gotHitAnim", {"Flinch"}}, {"deathAnim", {"Die"}}}},
             {"layers", {{"targetUniqueLayer", 1u << kPlayerLayer}, {"viewObstructionLayer", 1u << kWallLayer}}},
             {"meleeAttack", {{"meleeAttackDamage", {1}}, {"meleeAttacksInterval", 1.0}}}};
  return {{"name", "Monster" + std::to_string(i)},
          {"layer", kEnemyLayer},
          {"position", {at.x, at.y, at.z}},
          {"rotation", {0, float(i * 37 % 360), 0}},
          {"components", Json::array({{{"type", "CapsuleCollider"}, {"center", {0, 1, 0}}, {"radius", 0.4}, {"height", 2}},
                                      {{"type", "NavAgent"}, {"radius", 0.4}, {"height", 2}},
                                      ai})},
          {"children", Json::array({{{"name", "Model"},
                                     {"components", Json::array({{{"type", "Animation"}, {"playAutomatically", false}}})}}})}};
}

// The level. With `playerAmong` the player stands in the middle of the monsters (those
// within 6 m are set to chase at once); otherwise it stands far outside every awareness sphere.
Json level(int monsters, bool playerAmong) {
  Lcg rng{12345};
  Json objects = Json::array();
  objects.push_back(box("Floor", {0, -0.1f, 0}, {}, 0,
                        Json::array({{{"type", "BoxCollider"}, {"size", {2 * kHalf, 0.2, 2 * kHalf}}}, {{"type", "NavWalkable"}}})));
  // The outer walls and a few inner ones.
  auto wall = [&](const std::string& name, Vec3 c, Vec3 s) {
    objects.push_back(box(name, c, s, kWallLayer,
                          Json::array({{{"type", "BoxCollider"}, {"size", {s.x, s.y, s.z}}}, {{"type", "NavObstacle"}}})));
  };
  wall("WallN", {0, 1.5f, kHalf}, {2 * kHalf, 3, 0.4f});
  wall("WallS", {0, 1.5f, -kHalf}, {2 * kHalf, 3, 0.4f});
  wall("WallE", {kHalf, 1.5f, 0}, {0.4f, 3, 2 * kHalf});
  wall("WallW", {-kHalf, 1.5f, 0}, {0.4f, 3, 2 * kHalf});
  for (int i = 0; i < 12; ++i)
    wall("Inner" + std::to_string(i), {-40.0f + float(i % 4) * 27.0f, 1.5f, -30.0f + float(i / 4) * 30.0f}, {8, 3, 0.4f});

  for (int i = 0; i < 500; ++i) {
    Vec3 at{rng.in(-47, 47), 0.25f, rng.in(-47, 47)};
    objects.push_back(box("Crate" + std::to_string(i), at, {}, 0,
                          Json::array({{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}},
                                       {{"type", "RigidBody"}, {"mass", 2}},
                                       {{"type", "MeshFilter"}, {"mesh", "Cube"}},
                                       {{"type", "MeshRenderer"}}})));
  }
  for (int i = 0; i < 100; ++i) {
    Vec3 at{-45.0f + float(i % 10) * 10.0f, 1.0f, -45.0f + float(i / 10) * 10.0f};
    objects.push_back(box("Zone" + std::to_string(i), at, {}, 0,
                          Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 3}}},
                                       {{"type", "BenchZone"}}})));
  }
  for (int i = 0; i < 2000; ++i) {
    Vec3 at{rng.in(-48, 48), rng.in(2.6f, 2.9f), rng.in(-48, 48)};
    Json cs = Json::array({{{"type", "MeshFilter"}, {"mesh", "Cube"}},
                           {{"type", "MeshRenderer"}, {"materials", {"Plain Surface"}}}});
    if (i % 10 == 0) cs.push_back({{"type", "BenchFlicker"}});
    Json o = box("Prop" + std::to_string(i), at, {}, 0, cs);
    o["scale"] = {0.2, 0.2, 0.2};
    objects.push_back(o);
  }

  const Vec3 player = playerAmong ? Vec3(0.5f, 1, 0.5f) : Vec3(0, 1, 400);
  for (int i = 0; i < monsters; ++i) {
    Vec3 at{rng.in(-46, 46), 0, rng.in(-46, 46)};
    const bool chaser = playerAmong && glm::distance(Vec3(at.x, 1, at.z), player) < 6.0f;
    objects.push_back(monster(i, at, chaser));
  }
  objects.push_back({{"name", "Player"},
                     {"tag", "Player"},
                     {"layer", kPlayerLayer},
                     {"position", {player.x, player.y, player.z}},
                     {"components", Json::array({{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 2}},
                                                 {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}},
                                                 {{"type", "AudioSource"}, {"playOnAwake", false}},
                                                 {{"type", "BenchPlayer"}}})},
                     {"children", Json::array({{{"name", "Camera"},
                                                {"position", {0, 0.6, 0}},
                                                {"components", Json::array({{{"type", "Camera"}, {"main", true}}})}}})}});
  // The far player still sees the level: its camera looks back from above the south wall.
  if (!playerAmong) {
    objects.back()["children"][0]["position"] = {0, 4, -440};
  }

  Json clips = Json::object();
  for (const char* c : {"Idle", "Walk", "Run", "Flinch", "Blow", "Die"}) clips[c] = {{"length", 1.0}};
  return {{"settings", {{"navigation", {{"agentRadius", 0.4}}}}},
          {"assets", {{"clip", clips}}},
          {"objects", objects}};
}

struct Level {
  Engine engine{[] {
    EngineConfig c;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }()};
  explicit Level(int monsters, bool playerAmong) {
    installInput(engine);
    installPhysics(engine);
    installNavigation(engine);
    installAnimation(engine);
    installAudio(engine, false);
    installRenderer(engine);
    installGui(engine);
    SceneLoadReport r = engine.scenes().loadFromJson(level(monsters, playerAmong), "bench_level");
    for (const std::string& e : r.errors) std::fprintf(stderr, "bench level: %s\n", e.c_str());
    // Two seconds to settle: starts, crates asleep, the first wander targets drawn.
    for (int i = 0; i < 120; ++i) engine.runFrame(kFrame);
  }
};

void runLevel(benchmark::State& st) {
  const int monsters = static_cast<int>(st.range(0));
  const bool among = st.range(1) != 0;
  Level lv(monsters, among);
  FrameProfile profile;
  // Processor time of this thread by default; BENCH_WALL_CLOCK=1 for wall time, to compare
  // with builds that only have that.
  const char* wall = std::getenv("BENCH_WALL_CLOCK");
  profile.threadTime = !(wall && *wall == '1');
  std::array<double, kFramePhaseCount> sum{};
  lv.engine.setFrameProfile(&profile);
  int64_t frames = 0;
  for (auto _ : st) {
    lv.engine.runFrame(kFrame);
    for (size_t i = 0; i < kFramePhaseCount; ++i) sum[i] += profile.seconds[i];
    ++frames;
  }
  lv.engine.setFrameProfile(nullptr);
  const double n = double(std::max<int64_t>(frames, 1));
  for (size_t i = 0; i < kFramePhaseCount; ++i)
    st.counters[std::string(framePhaseName(static_cast<FramePhase>(i))) + "_ms"] = sum[i] * 1e3 / n;
  double total = 0;
  for (double s : sum) total += s;
  st.counters["frame_ms"] = total * 1e3 / n;
  if (monsters > 0) st.counters["us_per_monster"] = total * 1e6 / n / monsters;
  // How many of the props and crates the cameras drew: the render phase follows this count.
  size_t draws = 0;
  for (const CameraRender& r : lv.engine.module<Renderer>()->frames()) draws += r.draws.size();
  st.counters["draws"] = double(draws);
  st.counters["camera_renders"] = double(lv.engine.module<Renderer>()->frames().size());
}
BENCHMARK(runLevel)
    ->Name("BM_GameFrame")
    ->ArgNames({"monsters", "playerAmong"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
