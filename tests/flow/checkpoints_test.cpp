// Checkpoints of the robot levels and the white arrival after a level exit.
#include <gtest/gtest.h>

#include "flow/ReBirth.h"
#include "flow/SetCheckpoint.h"
#include "flow/ShaderDatabase.h"
#include "flow/SpawnAtCheckpoint.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "robots/Health.h"
#include "robots/signals/SignalSender.h"

using namespace platform;
using game::Health;
using game::SetCheckpoint;
using game::SpawnAtCheckpoint;

namespace {

// Tests two things that happen when a player comes back: the respawn at a checkpoint and the white
// arrival after a level exit. A body entering a SetCheckpoint volume has its spawn point stored in
// its SpawnAtCheckpoint, and a later signal moves it there and restores the Health components.
// This fixture therefore installs physics to get the volume entries, while the arrival fixture
// further down installs rendering and sound instead. Bodies start away from the volumes and are
// then placed inside, so that physics sees an entry.
struct CheckpointTest : ::testing::Test {
  Engine engine;
  void SetUp() override { installPhysics(engine); }
  void frame() { engine.runFrame(0.02f); }

  SceneObject* marker(const std::string& name, Vec3 at, float yaw) {
    SceneObject* m = engine.createObject(name);
    m->setPosition(at);
    m->setEulerAngles({0, yaw, 0});
    return m;
  }
  // A checkpoint volume 2 m on a side handing out `point`.
  SetCheckpoint* volume(const std::string& name, Vec3 at, SceneObject* point) {
    // The volume is centred on `at` and reaches 1 m to each side. As a trigger it reports bodies
    // without blocking them.
    SceneObject* v = engine.createObject(name);
    v->setPosition(at);
    auto* box = v->addComponent<BoxCollider>();
    box->setSize({2, 2, 2});
    box->setTrigger(true);
    auto* c = v->addComponent<SetCheckpoint>();
    c->spawnTransform = point;
    return c;
  }
  // A moving body far from every volume.
  SceneObject* body(const std::string& name, bool canRespawn) {
    SceneObject* b = engine.createObject(name);
    b->setPosition({50, 0, 0});
    auto* rb = b->addComponent<RigidBody>();
    // Kinematic bodies aren't moved by gravity or contacts, so they stay exactly where a test puts
    // them.
    rb->setKinematic(true);
    b->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    if (canRespawn) b->addComponent<SpawnAtCheckpoint>();
    return b;
  }
  Health* health(const std::string& name, float max) {
    SceneObject* o = engine.createObject(name);
    auto* h = o->addComponent<Health>();
    // Both values are set, since a Health starting below its maximum would make a later full value
    // look like healing.
    h->maxHealth = max;
    h->health = max;
    return h;
  }
};

TEST_F(CheckpointTest, EnteringAVolumeHandsTheBodyItsSpawnPointAndALaterOneReplacesIt) {
  SceneObject* first = marker("First", {1, 0, 1}, 0);
  SceneObject* second = marker("Second", {9, 0, 9}, 90);
  volume("CheckA", {0, 0, 0}, first);
  volume("CheckB", {10, 0, 0}, second);
  SceneObject* player = body("Player", true);
  SceneObject* robot = body("Robot", false);
  // This frame registers the bodies outside the volumes. The moves that follow are then entries
  // and not overlaps present from the start.
  frame();
  // The robot goes first and has no SpawnAtCheckpoint, so the volume has to cope with finding none
  // and still serve the player afterwards.
  robot->setPosition({0, 0, 0});
  frame();  // a body without a respawn passes through
  player->setPosition({0, 0, 0});
  frame();
  EXPECT_EQ(player->getComponent<SpawnAtCheckpoint>()->checkpoint.get(), first);
  player->setPosition({10, 0, 0});
  frame();
  EXPECT_EQ(player->getComponent<SpawnAtCheckpoint>()->checkpoint.get(), second);
}

TEST_F(CheckpointTest, ABodyWhoseColliderSitsOnAChildIsStillFound) {
  SceneObject* point = marker("Point", {1, 0, 1}, 0);
  volume("Check", {0, 0, 0}, point);
  SceneObject* player = engine.createObject("Player");
  player->setPosition({50, 0, 0});
  player->addComponent<RigidBody>()->setKinematic(true);
  auto* respawn = player->addComponent<SpawnAtCheckpoint>();
  // The collider reported by the volume belongs to Hull, but the respawn sits on its parent with
  // the rigid body. The search must go from the collider up to the body.
  SceneObject* hull = engine.createObject("Hull", player);
  hull->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
  frame();
  player->setPosition({0, 0, 0});
  frame();
  EXPECT_EQ(respawn->checkpoint.get(), point);
}

TEST_F(CheckpointTest, TheRespawnSetsThePlayerDownAndRestoresEveryHealthRevivingTheDead) {
  SceneObject* point = marker("Point", {3, 1, -2}, 135);
  SceneObject* player = body("Player", true);
  auto* respawn = player->getComponent<SpawnAtCheckpoint>();
  respawn->checkpoint = point;
  Health* own = player->addComponent<Health>();
  Health* robot = health("Spider", 30);
  Health* prop = health("Barrel", 10);
  // The three cases are the player's own Health killed outright, a robot left alive with 18 of 30,
  // and a prop killed by exactly its 10 points.
  own->OnDamage(1000, kForward);
  robot->OnDamage(12, kForward);
  prop->OnDamage(10, kForward);
  ASSERT_TRUE(own->dead && prop->dead);
  ASSERT_FALSE(robot->enabled()) << "switched off, as a Health usually is";

  // Reached as a signal receiver, as the scenes wire it.
  SceneObject* wire = engine.createObject("DeathWire");
  auto* sender = wire->addComponent<Health>();
  game::ReceiverItem item;
  item.receiver = player;
  sender->dieSignals.receivers.push_back(item);
  // The signals are sent by hand, so the sender itself doesn't have to die. The frame after it
  // gives the delivery time to happen.
  sender->dieSignals.SendSignals(*sender);
  frame();

  EXPECT_NEAR(glm::length(player->position() - Vec3(3, 1, -2)), 0, 1e-5);
  // The spawn point's rotation is taken over too, and 135 degrees is far enough from the player's
  // start to show it.
  EXPECT_NEAR(angleBetween(player->rotation(), point->rotation()), 0, 1e-3);
  for (Health* h : {own, robot, prop}) {
    EXPECT_FALSE(h->dead) << h->object().name();
    EXPECT_EQ(h->health, h->maxHealth) << h->object().name();
  }
  // Restoring a Health sets its points and its dead flag but doesn't switch the component on
  // again.
  EXPECT_FALSE(prop->enabled()) << "nothing else is reset";
}

TEST_F(CheckpointTest, ARespawnWithoutACheckpointStaysPutAndStillHeals) {
  SceneObject* player = body("Player", true);
  Health* own = player->addComponent<Health>();
  own->OnDamage(1000, kForward);
  player->getComponent<SpawnAtCheckpoint>()->OnSignal();
  // With no checkpoint stored there is nowhere to move to, and that must not keep the healing from
  // running.
  EXPECT_EQ(player->position(), Vec3(50, 0, 0));
  EXPECT_FALSE(own->dead);
  EXPECT_EQ(own->health, 100.0f);
}

struct ArrivalTest : ::testing::Test {
  Engine engine;
  std::shared_ptr<Material> cover;
  void SetUp() override {
    installRenderer(engine);
    installAudio(engine);
    cover = Material::create(Shader::find(engine, "Sprite/Additive"), "Cover");
  }
  // A power of two, so the step is exact in binary and many frames add up without rounding drift.
  static constexpr float kStep = 1.0f / 64;
};

TEST_F(ArrivalTest, TheSoundIsBackAtOnceWhileTheWhiteCoverFadesOverFourSeconds) {
  Audio::setListenerVolume(0);  // as a level exit leaves it
  SceneObject* cam = engine.createObject("Main Camera");
  // The object stays inactive while it is put together, so its components start with the database
  // already configured and ReBirth finds its neighbours in place.
  cam->setActive(false);
  cam->addComponent<Camera>()->isMain = true;
  cam->addComponent<AudioListener>();
  auto* db = cam->addComponent<game::ShaderDatabase>();
  db->cookShadersOnMobiles = false;
  db->cookShadersCover = cover;
  cam->addComponent<game::ReBirth>();
  cam->setActive(true);
  engine.runFrame(kStep);
  EXPECT_EQ(Audio::listenerVolume(), 1.0f);
  EXPECT_EQ(cam->getComponent<Camera>()->backgroundColor, Color(1, 1, 1, 1));
  ASSERT_NE(cam->findChild("CookShadersCover"), nullptr);
  // After one frame the cover has lost 1/64 of 4 s, about 0.004, which is within the tolerance of
  // 0.01.
  EXPECT_NEAR(cover->color(game::ShaderDatabase::kTintColor).a, 1.0f, 0.01f);
  engine.runSeconds(2.0, kStep);
  // Two of the four seconds are over, so half of the cover is left; the tolerance allows for the
  // frame already run.
  EXPECT_NEAR(cover->color(game::ShaderDatabase::kTintColor).a, 0.5f, 0.02f);
  // This passes the four seconds by about a tenth, and one more frame follows before the cover
  // object is looked for.
  engine.runSeconds(2.1, kStep);
  engine.runFrame(kStep);
  EXPECT_EQ(cam->findChild("CookShadersCover"), nullptr) << "faded and gone";
}

TEST_F(ArrivalTest, AnArrivalCameraWithoutListenerOrDatabaseOnlyTurnsWhite) {
  Audio::setListenerVolume(0);
  SceneObject* cam = engine.createObject("Main Camera");
  cam->addComponent<Camera>()->isMain = true;
  cam->addComponent<game::ReBirth>();
  engine.runFrame(kStep);
  // Without a listener on the camera the volume stays as the level exit left it, while the
  // background still turns white.
  EXPECT_EQ(Audio::listenerVolume(), 0.0f);
  EXPECT_EQ(cam->getComponent<Camera>()->backgroundColor, Color(1, 1, 1, 1));
  // The listener volume is set through Audio itself and not through this test's engine, so it is
  // put back before the test ends.
  Audio::setListenerVolume(1);
}

}  // namespace
