/*
 * Runs Health in a small simulated world and checks damage, death, healing, the kill score, the
 * damage effect, the scorch mark and a glowing display. The fixture's target() builds a box whose
 * Health signals a shared Tally, so a test can strike it with OnDamage and compare the two
 * counters with what should have fired. Tests that read the counters run two frames after the last
 * hit first. GameScore is absent unless a test calls score() or loads a scene with one, which lets
 * one test cover play without it.
 */
#include <cmath>

#include "platform/render/material.h"
#include "platform/scene/snapshot.h"
#include "robot_world.h"
#include "robots/GameScore.h"
#include "robots/Health.h"
#include "robots/HealthFlash.h"

using namespace platform;
using game::GameScore;
using game::Health;

namespace {

// Counts the signals it receives.
class Tally : public Component {
public:
  static constexpr const char* kTypeName = "TestHealthTally";
  static void reflect(TypeBuilder<Tally>& t) {
    // target() puts these same strings into ReceiverItem::action, so a message renamed here must
    // be renamed there too, or the counters stay at zero.
    t.message("OnDamaged", &Tally::damaged);
    t.message("OnDied", &Tally::died);
  }
  int damages = 0, deaths = 0;
  void damaged() { ++damages; }
  void died() { ++deaths; }
};
COGMARCH_REGISTER(Tally)

constexpr int kPlayerLayer = 8, kEnemyLayer = 10, kPropLayer = 12;

struct HealthTest : robot_test::RobotWorld {
  Tally* tally = nullptr;
  // The base must be set up first because the lines below already use the engine. The layers get
  // their names before any target is placed on them.
  void SetUp() override {
    RobotWorld::SetUp();
    engine.layers().setName(kPlayerLayer, "Player");
    engine.layers().setName(kEnemyLayer, "Enemies");
    engine.layers().setName(kPropLayer, "Props");
    tally = engine.createObject("Tally")->addComponent<Tally>();
  }
  // A 2 × 1 × 2 m box with a Health wired to the tally.
  Health* target(const std::string& name, int layer = kEnemyLayer, float health = 100,
                 std::function<void(Health&)> more = {}) {
    SceneObject* o = engine.createObject(name);
    o->setLayer(layer);
    o->setPosition({0, 3, 0});
    o->addComponent<BoxCollider>()->setSize({2, 1, 2});
    // push_back copies the item, so one variable serves both signals with its action changed in
    // between. The caller's function runs last and can therefore override anything set here.
    return addConfigured<Health>(o, [&](Health& h) {
      h.maxHealth = h.health = health;
      game::ReceiverItem toTally;
      toTally.receiver = &tally->object();
      toTally.action = "OnDamaged";
      h.damageSignals.receivers.push_back(toTally);
      toTally.action = "OnDied";
      h.dieSignals.receivers.push_back(toTally);
      if (more) more(h);
    });
  }
  GameScore* score() { return engine.createObject("Score")->addComponent<GameScore>(); }
};

TEST_F(HealthTest, IgnoredHitsChangeNothingAndFireNothing) {
  struct Case {
    const char* what;
    float amount;
    bool invincible, dead;
  };
  // NaN has a row of its own because it fails every ordered comparison: a plain amount <= 0 check
  // would let it through and the subtraction would leave NaN as the health. The dead row keeps 100
  // health, so the flag alone has to stop the hit.
  for (const Case& c : {Case{"nothing", 0, false, false}, Case{"negative", -5, false, false},
                        Case{"NaN", NAN, false, false}, Case{"invincible", 30, true, false},
                        Case{"dead", 30, false, true}}) {
    Health* h = target(c.what);
    h->invincible = c.invincible;
    h->dead = c.dead;
    h->OnDamage(c.amount, kForward);
    frames(2);
    EXPECT_EQ(h->health, 100.0f) << c.what;
    EXPECT_EQ(h->dead, c.dead) << c.what;
    EXPECT_FALSE(h->damageSignals.fired()) << c.what;
  }
  // The five targets share one tally, so a zero here covers every row at once.
  EXPECT_EQ(tally->damages, 0);
  EXPECT_EQ(tally->deaths, 0);
}

TEST_F(HealthTest, AKillingHitFiresDamageThenDeathOnceAndCountsTheKill) {
  score();
  Health* h = target("Crate");
  EXPECT_FALSE(h->enabled()) << "off until something happens";
  // 150 against 100 must stop at 0 and not reach -50. The later hit of 10 finds the object already
  // dead, so both counters stay at 1 and the score keeps a single kill. The crate is on the
  // default enemy layer, which is why it is a kill and not a player death.
  h->OnDamage(150, kForward);
  EXPECT_EQ(h->health, 0.0f);
  EXPECT_TRUE(h->dead);
  EXPECT_FALSE(h->enabled());
  h->OnDamage(10, kForward);
  frames(2);
  EXPECT_EQ(tally->damages, 1);
  EXPECT_EQ(tally->deaths, 1);
  EXPECT_EQ(GameScore::GetKills(engine, "Crate"), 1);
  EXPECT_EQ(GameScore::Deaths(engine), 0);
}

TEST_F(HealthTest, TheScoreCountsPlayerDeathsAndKillsByNameOnTheirLayersOnly) {
  score();
  for (auto [name, layer] : std::vector<std::pair<std::string, int>>{
           {"EnemySpider", kEnemyLayer}, {"EnemySpider", kEnemyLayer}, {"EnemyMech", kEnemyLayer},
           {"Hero", kPlayerLayer}, {"Barrel", kPropLayer}})
    target(name, layer)->OnDamage(100, kForward);
  EXPECT_EQ(GameScore::GetKills(engine, "EnemySpider"), 2);
  EXPECT_EQ(GameScore::GetKills(engine, "EnemyMech"), 1);
  EXPECT_EQ(GameScore::GetKills(engine, "Barrel"), 0);
  EXPECT_EQ(GameScore::GetKills(engine, "Hero"), 0);
  // The names come back once each and in alphabetical order: EnemyMech is first although both
  // spiders died before it.
  EXPECT_EQ(GameScore::KillTypes(engine), (std::vector<std::string>{"EnemyMech", "EnemySpider"}));
  EXPECT_EQ(GameScore::Deaths(engine), 1);
}

TEST_F(HealthTest, WithoutAScoreDeathsAreLoggedAndTheReadersGiveZero) {
  target("Crate")->OnDamage(500, kForward);
  EXPECT_TRUE(log.contains(LogLevel::Log, "Game score not loaded"));
  EXPECT_EQ(GameScore::Instance(engine), nullptr);
  EXPECT_EQ(GameScore::Deaths(engine), 0);
  EXPECT_TRUE(GameScore::KillTypes(engine).empty());
  EXPECT_EQ(GameScore::GetKills(engine, "Crate"), 0);
  EXPECT_EQ(GameScore::GameTime(engine), 0.0f);
}

TEST_F(HealthTest, TheKillTallyShowsInSnapshotsButCannotBeSetFromData) {
  GameScore* g = score();
  target("Crate")->OnDamage(100, kForward);
  target("Crate")->OnDamage(100, kForward);
  auto snap = snapshotComponent(*g);
  // Kills are keyed by object name, so two separate crates add up under one entry.
  EXPECT_EQ(snap["state"]["kills"], nlohmann::json({{"Crate", 2}}));
  EXPECT_EQ(snap["state"]["deaths"], 0);

  auto report = engine.scenes().loadFromJson(
      nlohmann::json::parse(R"({"objects": [{"name": "S", "components": [{"type": "GameScore", "kills": {"X": 3}}]}]})"),
      "score-scene");
  // The kills field in the scene data must be reported as one error that names it, and the 3 it
  // asks for must not reach the tally.
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].find("kills"), std::string::npos) << report.errors[0];
  frame();
  EXPECT_EQ(GameScore::GetKills(engine, "X"), 0);
}

TEST_F(HealthTest, TheLevelClockStartsWhenTheSceneHasLoaded) {
  // A second passes before the load, so a clock counting from the engine's start would read about
  // 3 at the end instead of 2.
  seconds(1.0);
  engine.scenes().loadFromJson(
      nlohmann::json::parse(R"({"objects": [{"name": "S", "components": [{"type": "GameScore"}]}]})"), "clock");
  frame();
  double loadedAt = now();
  seconds(2.0);
  // The tolerance allows for one frame of 0.02 s.
  EXPECT_NEAR(GameScore::GameTime(engine), now() - loadedAt, 0.021);
  EXPECT_GT(GameScore::GameTime(engine), 1.9f);
}

// The two hits leave 80. If the second did not restart the wait, the first gain would come 0.5 s
// after it. With the restart, healing begins at 3 s or a little later and the missing 20 take
// about 4 s at 5 a second, well inside the 10 s loop.
TEST_F(HealthTest, RegenerationWaitsThreeSecondsAfterTheLatestHitAndStopsAtTheMaximum) {
  Health* h = target("Drone", kEnemyLayer, 100, [](Health& x) { x.regenerateSpeed = 5; });
  h->OnDamage(10, kForward);
  EXPECT_TRUE(h->enabled());
  seconds(2.5);
  h->OnDamage(10, kForward);
  double hitAt = now();
  // -1 means no gain seen yet. If healing never starts, it stays there and fails the lower bound
  // below.
  float firstGainAt = -1;
  float before = h->health;
  while (now() < hitAt + 10) {
    frame();
    if (h->health > before && firstGainAt < 0) firstGainAt = float(now() - hitAt);
  }
  EXPECT_GE(firstGainAt, 3.0f) << "not before 3 s after the latest hit";
  EXPECT_LE(firstGainAt, 4.05f);
  EXPECT_EQ(h->health, 100.0f) << "exactly the maximum";
  EXPECT_FALSE(h->enabled()) << "full again: off";
}

TEST_F(HealthTest, SwitchingOffAndOnAgainKeepsOneRegenerationGoing) {
  Health* h = target("Drone", kEnemyLayer, 100, [](Health& x) { x.regenerateSpeed = 5; });
  h->OnDamage(50, kForward);
  seconds(3.5);  // regenerating from here
  float atStart = h->health;
  h->setEnabled(false);
  h->setEnabled(true);
  seconds(3.0);
  // Three seconds at 5 a second give 15, and the limit of 20 leaves room for one more gain. Two
  // regenerations running side by side would give about 30.
  EXPECT_LE(h->health - atStart, 20.0f) << "about 5 a second, not twice that";
}

TEST_F(HealthTest, TheDamageEffectComesFromTheCacheAndBurstsTowardsTheBlow) {
  SceneObject* sparks = makeTemplate("Sparks");
  auto* emitter = sparks->addComponent<ParticleEmitter>();
  emitter->emit = false;
  // Equal limits make the burst exactly 7 particles, and with emit off nothing else adds to the
  // count.
  emitter->minEmission = emitter->maxEmission = 7;
  // Two copies, one for each target below.
  spawner({{sparks, 2}});
  Health* centred = target("Centred", kEnemyLayer, 100, [&](Health& h) { h.damageTemplate = sparks; });
  Health* aside = target("Aside", kEnemyLayer, 100, [&](Health& h) {
    h.damageTemplate = sparks;
    h.damageEffectCentered = false;
  });
  ParticleEmitter* e = centred->damageEffectEmitter();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->object().name(), "Sparks(Clone)0") << "a cached copy";
  EXPECT_EQ(e->object().parent(), &centred->object());
  EXPECT_EQ(e->object().localPosition(), Vec3(0.0f));

  Vec3 from = glm::normalize(Vec3(1, 0, 1));
  centred->OnDamage(5, from);
  EXPECT_EQ(e->particleCount(), 7);
  EXPECT_GT(glm::dot(e->object().forward(), from), 0.999f);
  EXPECT_NEAR(glm::length(e->object().position() - centred->object().position()), 0.0f, 1e-5f);

  // The blow direction is (0.707, 0, 0.707), so the expected point is (0.5, 0.5, 0.5) away from
  // the object's position.
  aside->OnDamage(5, from);
  // Half the box's height up, half its horizontal diagonal out towards the blow.
  Vec3 expected = aside->object().position() + Vec3(0, 0.5f, 0) + 0.5f * std::hypot(1.0f, 1.0f) * from;
  EXPECT_NEAR(glm::length(aside->damageEffectEmitter()->object().position() - expected), 0.0f, 1e-4f);
}

TEST_F(HealthTest, WithoutAColliderTheDamageEffectKeepsItsDefaultReach) {
  SceneObject* sparks = makeTemplate("Sparks");
  sparks->addComponent<ParticleEmitter>()->emit = false;
  SceneObject* ghost = engine.createObject("Ghost");
  ghost->setPosition({0, 3, 0});
  Health* h = addConfigured<Health>(ghost, [&](Health& x) {
    x.damageTemplate = sparks;
    x.damageEffectCentered = false;
  });
  h->OnDamage(5, kRight);
  ASSERT_NE(h->damageEffectEmitter(), nullptr);
  // With no box to measure, the effect sits 1 m out along the blow and is not raised: (0, 3, 0)
  // becomes (1, 3, 0).
  EXPECT_NEAR(glm::length(h->damageEffectEmitter()->object().position() - Vec3(1, 3, 0)), 0.0f, 1e-4f);
  EXPECT_EQ(h->health, 95.0f);
}

TEST_F(HealthTest, DeathLaysTheScorchMarkUnderTheObject) {
  SceneObject* scorch = makeTemplate("Scorch");
  Health* h = target("Crate", kEnemyLayer, 100, [&](Health& x) { x.scorchMarkTemplate = scorch; });
  // The mark exists from creation but is inactive, and it must stay so while any health is left:
  // 99 damage leaves 1, and the next point reveals it.
  SceneObject* mark = h->scorchMarkObject().get();
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->activeSelf());
  h->OnDamage(99, kForward);
  EXPECT_FALSE(mark->activeSelf());
  h->OnDamage(1, kForward);
  EXPECT_TRUE(mark->activeSelf());
  // The box's centre is at 3, its underside 0.5 lower, and the mark lies 0.1 above that, at 2.6.
  EXPECT_NEAR(mark->position().y, 3 - 0.5f + 0.1f, 1e-4f);
  EXPECT_NEAR(mark->position().x, 0, 1e-4f);
  float yaw = mark->eulerAngles().y;
  EXPECT_GE(yaw, 0.0f);
  EXPECT_LE(yaw, 90.001f);
}

TEST_F(HealthTest, HealthFlashGlowsWithTheHealthLeftAndPulsesWhenLow) {
  Health* h = target("Player", kPlayerLayer);
  auto material = Material::create(nullptr, "Display");
  make<game::HealthFlash>("Display", [&](game::HealthFlash& f) {
    f.playerHealth = h;
    f.healthMaterial = material;
  });
  // Health is written directly, bypassing OnDamage, so the display must follow the value itself
  // and not a signal.
  h->health = 50;
  // Both start outside the expected range, so the first sample replaces them.
  float lo = 10, hi = -10;
  for (int i = 0; i < 60; ++i) {
    frame();
    float v = material->getFloat("_SelfIllumination");
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_FLOAT_EQ(lo, 1.0f);
  EXPECT_FLOAT_EQ(hi, 1.0f);
  h->health = 40;
  // At 40 the glow should swing between about 0 and 1.6, where 50 gave a steady 1. Sixty frames
  // are 1.2 s, long enough to meet both ends of the swing.
  lo = 10, hi = -10;
  for (int i = 0; i < 60; ++i) {
    frame();
    float v = material->getFloat("_SelfIllumination");
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_NEAR(lo, 0.0f, 0.15f);
  EXPECT_NEAR(hi, 1.6f, 0.15f);
}

}  // namespace
