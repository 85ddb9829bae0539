#pragma once
// A world for the AI tests: an engine with physics, navigation, animation, audio,
// rendering (particle systems), input (keys the test holds) and the GUI; a scene built as
// JSON from a flat walkable floor, walls, a placeholder player and monsters; and
// stand-ins for what monsters talk to (the player's health, an ally, death listeners).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/AdvancedAiEnemy.h"
#include "ai/ai_body.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "support/validation.h"
#include "platform/core/object.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_store.h"

namespace ai_test {

using namespace platform;
using game::AdvancedAiEnemy;

inline constexpr float kStep = 0.02f;  // one physics step per frame
inline constexpr int kPlayerLayer = 8;
inline constexpr int kWallLayer = 12;
inline constexpr int kAllyLayer = 13;
inline constexpr int kMonsterLayer = 10;
inline constexpr uint32_t kPlayerMask = 1u << kPlayerLayer;
inline constexpr uint32_t kWallMask = 1u << kWallLayer;
inline constexpr uint32_t kAllyMask = 1u << kAllyLayer;
inline constexpr uint32_t kMonsterMask = 1u << kMonsterLayer;

// Keys the test holds down.
struct HeldKeys : InputSource {
  std::vector<std::string> held;
  void sample(InputFrame& f, double) override {
    int64_t n = f.frame;
    f = InputFrame{};
    f.frame = n;
    f.mousePresent = true;
    f.keysHeld = held;
  }
};

// The player's side: keeps every damage message and the death message it receives.
class Target : public Component {
public:
  static constexpr const char* kTypeName = "AiTestTarget";
  static void reflect(TypeBuilder<Target>& t) {
    t.message("SubtractHealth", &Target::subtract);
    t.message("Hurt", &Target::hurt);
    t.message("MonsterDied", &Target::monsterDied);
  }
  struct Blow {
    float amount;
    double time;
  };
  std::vector<Blow> blows;  // "SubtractHealth"
  std::vector<float> hurts;  // "Hurt"
  int deaths = 0;
  void subtract(float d) { blows.push_back({d, engine().time().time}); }
  void hurt(float d) { hurts.push_back(d); }
  void monsterDied() { ++deaths; }
};

// On a monster's child: hears the monster's own death broadcast.
class DeathListener : public Component {
public:
  static constexpr const char* kTypeName = "AiTestDeathListener";
  static void reflect(TypeBuilder<DeathListener>& t) { t.message("IDied", &DeathListener::died); }
  int heard = 0;
  void died() { ++heard; }
};

// Stands in for an ally kind (the defender or the companion).
class Ally : public Component, public game::ai::Creature {
public:
  static constexpr const char* kTypeName = "AiTestAlly";
  static void reflect(TypeBuilder<Ally>& t) {
    t.field("health", &Ally::health);
    t.message("GotHit", &Ally::gotHit);
    t.message("GetEnemyPosition", &Ally::enemyAt);
  }
  float health = 100;
  std::vector<std::string> heard;  // message names in arrival order
  Vec3 enemyPosition{0.0f};
  float hitPoints() const override { return health; }
  void gotHit(float d) {
    heard.push_back("GotHit");
    health -= d;
  }
  void enemyAt(Vec3 p) {
    heard.push_back("GetEnemyPosition");
    enemyPosition = p;
  }
};

class AiWorld : public ::testing::Test {
protected:
  Engine engine{[] {
    EngineConfig c;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }()};
  Input& input = installInput(engine);
  HeldKeys* keys = nullptr;
  LogCapture logs{engine.log()};
  Json objects = Json::array();
  Json assets = {
      {"clip",
       {{"Idle", {{"length", 1.0}}},
        {"Walk", {{"length", 1.0}}},
        {"Run", {{"length", 0.8}}},
        {"Flinch", {{"length", 0.5}}},
        {"Blow", {{"length", 2.0}}},
        {"Swipe", {{"length", 2.0}}},
        {"Shoot", {{"length", 0.4}}},
        {"Reload", {{"length", 1.5}}},
        {"Die", {{"length", 1.0}}},
        {"Jump", {{"length", 1.0}}}}},
      {"sound",
       {{"Alert", {{"length", 0.5}}},
        {"Growl", {{"length", 3.0}}},
        {"Roar", {{"length", 0.5}}},
        {"Steps", {{"length", 0.4}}},
        {"Hum", {{"length", 2.0}}},
        {"Scream", {{"length", 1.0}}}}}};
  Json templates = Json::array();

  AiWorld() {
    testing_support::validateEveryFrame(engine);
    auto s = std::make_unique<HeldKeys>();
    keys = s.get();
    input.setSource(std::move(s));
    installPhysics(engine);
    installNavigation(engine);
    installAnimation(engine);
    installAudio(engine, false);
    installRenderer(engine);
    installGui(engine);
    game::ai::allyKinds().push_back(Ally::kTypeName);
    floor();
  }
  ~AiWorld() override {
    auto& kinds = game::ai::allyKinds();
    kinds.erase(std::remove(kinds.begin(), kinds.end(), Ally::kTypeName), kinds.end());
  }

  // ---- the scene ----
  // A 40 m square floor whose top is at y = 0, walkable and solid.
  void floor(float size = 40) {
    objects.push_back({{"name", "Floor"},
                       {"position", {0, -0.1, 0}},
                       {"components", Json::array({{{"type", "BoxCollider"}, {"size", {size, 0.2, size}}},
                                                   {{"type", "NavWalkable"}}})}});
  }
  // A solid wall (on the wall layer) that also cuts the navigation mesh.
  void wall(const std::string& name, Vec3 center, Vec3 size) {
    objects.push_back({{"name", name},
                       {"layer", kWallLayer},
                       {"position", {center.x, center.y, center.z}},
                       {"components", Json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}},
                                                   {{"type", "NavObstacle"}}})}});
  }
  // The player stand-in: tag "Player", the player layer, a capsule standing on the floor.
  void player(Vec3 at, Json extra = Json::array()) {
    Json components = Json::array({{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 2}},
                                   {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}},
                                   {{"type", Target::kTypeName}}});
    for (auto& c : extra) components.push_back(c);
    objects.push_back({{"name", "Player"},
                       {"tag", "Player"},
                       {"layer", kPlayerLayer},
                       {"position", {at.x, at.y + 1, at.z}},
                       {"components", components}});
  }
  // `fields` merged into a component entry: a group given in both is merged field by field.
  static Json merged(Json entry, const Json& fields) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      if (it.value().is_object() && entry.contains(it.key()))
        for (auto f = it.value().begin(); f != it.value().end(); ++f) entry[it.key()][f.key()] = f.value();
      else entry[it.key()] = it.value();
    }
    return entry;
  }
  // A creature of AI kind `type` at `at` facing along +z turned by `yaw` degrees, on
  // `layer`, solid, with its model child; `fields` are merged into the AI entry.
  Json& creature(const std::string& type, const std::string& name, Vec3 at, Json fields = Json::object(),
                 float yaw = 0, int layer = kMonsterLayer) {
    objects.push_back({{"name", name},
                       {"layer", layer},
                       {"position", {at.x, at.y, at.z}},
                       {"rotation", {0, yaw, 0}},
                       {"components", Json::array({{{"type", "CapsuleCollider"}, {"center", {0, 1, 0}}, {"radius", 0.4},
                                                    {"height", 2}},
                                                   merged({{"type", type}}, fields)})},
                       {"children", Json::array({{{"name", "Model"},
                                                  {"components", Json::array({{{"type", "Animation"},
                                                                               {"playAutomatically", false}}})}}})}});
    return objects.back();
  }
  // A monster, its layers set as the rooms need them.
  Json& monster(const std::string& name, Vec3 at, Json fields = Json::object(), float yaw = 0) {
    Json layers = {{"layers", {{"targetUniqueLayer", kPlayerMask}, {"viewObstructionLayer", kWallMask}}}};
    return creature("AdvancedAiEnemy", name, at, merged(layers, fields), yaw);
  }
  Json navigation = {{"agentRadius", 0.4}};  // the scene's navigation settings
  void load() {
    Json settings = {{"navigation", navigation}};
    Json doc = {{"settings", settings}, {"assets", assets}, {"templates", templates}, {"objects", objects}};
    SceneLoadReport r = engine.scenes().loadFromJson(doc, "ai_test");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_TRUE(engine.module<NavigationModule>()->hasMesh());
  }

  // ---- running ----
  // Every one-shot that sounded, by clip name (voice ids, so each play counts once).
  std::map<std::string, std::set<uint64_t>> oneShots;
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      engine.runFrame(kStep);
      for (AudioSource* s : engine.findComponents<AudioSource>())
        for (auto& v : s->playback().oneShots())
          if (v.clip) oneShots[v.clip->name()].insert(v.id);
    }
  }
  void seconds(double s) {
    const double end = now() + s - 1e-6;
    while (now() < end) frames();
  }
  int sounded(const std::string& clip) const {
    auto it = oneShots.find(clip);
    return it == oneShots.end() ? 0 : static_cast<int>(it->second.size());
  }
  double now() const { return engine.time().time; }
  // Runs frames until `done` holds or `limit` seconds have passed; false on the limit.
  template <class F>
  bool runUntil(F done, double limit = 10) {
    const double end = now() + limit;
    while (now() < end) {
      if (done()) return true;
      frames();
    }
    return done();
  }

  // ---- looking ----
  SceneObject& object(const std::string& name) {
    SceneObject* o = engine.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  AdvancedAiEnemy& enemy(const std::string& name = "Monster") {
    auto* e = object(name).getComponent<AdvancedAiEnemy>();
    EXPECT_NE(e, nullptr) << name;
    return *e;
  }
  NavAgent& agent(const std::string& name = "Monster") { return *object(name).getComponent<NavAgent>(); }
  Animation& model(const std::string& name = "Monster") {
    return *object(name).findChild("Model")->getComponent<Animation>();
  }
  template <class T>
  T& ai(const std::string& name) {
    auto* c = object(name).getComponent<T>();
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  // A component's reflected field or state, as snapshots show it.
  static Json state(const Component& c, const std::string& field) {
    const FieldInfo* f = c.type().findField(field);
    EXPECT_NE(f, nullptr) << field;
    return f ? f->type->toJson(f->address(const_cast<Component*>(&c))) : Json();
  }
  static bool flag(const Component& c, const std::string& field) { return state(c, field).get<bool>(); }
  static std::string modeOf(const Component& c) { return state(c, "mode").get<std::string>(); }
  // Holds `key` down for one frame, then lets it go.
  void press(const std::string& key) {
    keys->held = {key};
    frames();
    keys->held.clear();
    frames();
  }
  Target& target() { return *object("Player").getComponent<Target>(); }
  void movePlayer(Vec3 at) { object("Player").setPosition(at + Vec3(0, 1, 0)); }
  bool playing(const std::string& clip, const std::string& name = "Monster") { return model(name).isPlaying(clip); }
  int warnings(const std::string& text) const {
    int n = 0;
    for (const LogLine& l : logs.lines())
      if (l.level == LogLevel::Warning && l.text.find(text) != std::string::npos) ++n;
    return n;
  }
  static float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
};

}  // namespace ai_test
