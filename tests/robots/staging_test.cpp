// Spawners, enemy areas, the radius guard and the level exit.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_store.h"
#include "robot_world.h"
#include "robots/DisableOutsideRadius.h"
#include "robots/EndOfLevel.h"
#include "robots/EnemyArea.h"
#include "robots/FreeMovementMotor.h"
#include "robots/PlayerMoveController.h"
#include "robots/SpawnMultipleObjects.h"
#include "robots/SpawnObject.h"

using namespace platform;
using namespace game;

namespace {

// Counts the signals a spawner reports, and answers the camera's "WhiteOut".
struct SignalCounter : Component {
  static constexpr const char* kTypeName = "SignalCounterForStaging";
  static void reflect(TypeBuilder<SignalCounter>& t) {
    t.message("OnSignal", &SignalCounter::OnSignal);
    t.message("WhiteOut", &SignalCounter::WhiteOut);
  }
  std::vector<double> signals;
  static inline std::vector<double> whiteOuts;  // outlives the scene the exit leaves
  void OnSignal() { signals.push_back(engine().time().time); }
  void WhiteOut() { whiteOuts.push_back(engine().time().time); }
};
COGMARCH_REGISTER(SignalCounter)

struct Staging : robot_test::RobotWorld {
  SceneObject* listener = nullptr;
  SignalCounter* counter = nullptr;
  SceneObject* robot = nullptr;

  void SetUp() override {
    RobotWorld::SetUp();
    // Nothing here has ground to stand on, so bodies must stay where the test puts them.
    engine.module<PhysicsWorld>()->setGravity(Vec3(0.0f));
    listener = engine.createObject("Listener");
    counter = listener->addComponent<SignalCounter>();
    robot = makeTemplate("EnemySpider");
  }
  // One receiver with default delay and action, so a report reaches the counter as "OnSignal" in a
  // later frame. This is why the tests run a few frames before they look at the count.
  SignalSender toCounter() {
    SignalSender s;
    ReceiverItem r;
    r.receiver = listener;
    s.receivers.push_back(r);
    return s;
  }
  SceneObject* player(Vec3 at) {
    SceneObject* p = engine.createObject("Player");
    // The tag matters as well as the shape: the level exit below ignores the same body under
    // another tag.
    p->setTag("Player");
    p->setPosition(at);
    p->addComponent<SphereCollider>()->setRadius(0.5f);
    p->addComponent<RigidBody>()->setUseGravity(false);
    return p;
  }
  // Matches the name a spawned copy gets, so the template itself is not counted. Only root objects
  // are searched, which means spawned robots must have no parent to be found.
  std::vector<SceneObject*> clones() const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : engine.sceneRoots())
      if (o->name() == "EnemySpider(Clone)") out.push_back(o);
    return out;
  }
};

TEST_F(Staging, AGroupIsPlacedMarkerByMarkerAndReportedOnlyWhenAllAreGone) {
  SceneObject* wave = engine.createObject("Wave");
  // Each marker sits at its own index on the x axis, so a clone's position tells which marker it
  // was placed at.
  for (int i = 0; i < 4; ++i) engine.createObject("Marker" + std::to_string(i), wave)->setLocalPosition({float(i), 0, 0});
  auto* s = addConfigured<SpawnMultipleObjects>(wave, [&](SpawnMultipleObjects& s) {
    s.objectToSpawn = robot;
    s.delayInBetween = 0.5f;
    s.onDestroyedSignals = toCounter();
  });
  EXPECT_FALSE(s->enabled()) << "off until signalled";
  double signalled = now();
  wave->sendMessage("OnSignal");
  while (clones().size() < 4 && now() - signalled < 3) frame();
  // The first comes at the signal and three gaps of 0.5 s follow: 3 * 0.5 = 1.5 s.
  EXPECT_NEAR(now() - signalled, 1.5, 0.03) << "the fourth comes 1.5 s after the signal";
  EXPECT_EQ(clones()[3]->position(), Vec3(3, 0, 0));
  seconds(1);
  auto spawned = clones();
  // Three of four are destroyed and the last one stays, so a report now would mean that the group
  // is not being waited for as a whole.
  for (size_t i = 0; i < 3; ++i) engine.destroyNow(spawned[i]);
  frames(10);
  EXPECT_TRUE(counter->signals.empty()) << "one is still there";
  // A robot returned to a cache is switched off, not destroyed, so being inactive has to count as
  // gone too.
  spawned[3]->setActive(false);  // handed back to a cache
  frames(3);
  EXPECT_EQ(counter->signals.size(), 1u);
  // With the report sent there is nothing left to watch, and the spawner switches itself off
  // again.
  EXPECT_FALSE(s->enabled());
}

TEST_F(Staging, ASingleSpawnWatchesItsEnemyOnlyWhenSomeoneListens) {
  SceneObject* at = engine.createObject("Spawn");
  at->setPosition({2, 0, 2});
  auto* watched = addConfigured<SpawnObject>(at, [&](SpawnObject& s) {
    s.objectToSpawn = robot;
    s.onDestroyedSignals = toCounter();
  });
  // Has no receivers in its destroyed signals, so after spawning it has no reason to stay enabled
  // and check its robot every frame.
  auto* silent = addConfigured<SpawnObject>(engine.createObject("Silent"), [&](SpawnObject& s) { s.objectToSpawn = robot; });
  at->sendMessage("OnSignal");
  silent->object().sendMessage("OnSignal");
  EXPECT_TRUE(watched->enabled());
  EXPECT_FALSE(silent->enabled());
  // The pointer is used just below, so a failed spawn has to end the test here.
  ASSERT_NE(watched->spawnedObject(), nullptr);
  EXPECT_EQ(watched->spawnedObject()->position(), Vec3(2, 0, 2));
  frames(3);
  EXPECT_TRUE(counter->signals.empty());
  engine.destroyNow(watched->spawnedObject());
  frames(3);
  EXPECT_EQ(counter->signals.size(), 1u);
}

TEST_F(Staging, ASpawnerWithoutATemplateWarnsAndNeverReportsAWaveCleared) {
  SceneObject* single = engine.createObject("LonelySpawn");
  addConfigured<SpawnObject>(single, [&](SpawnObject& s) { s.onDestroyedSignals = toCounter(); });
  SceneObject* group = engine.createObject("LonelyWave");
  engine.createObject("Marker", group);
  addConfigured<SpawnMultipleObjects>(group, [&](SpawnMultipleObjects& s) { s.onDestroyedSignals = toCounter(); });
  // Checked before any signal is sent: the warning comes from setting the spawner up, not from
  // trying to spawn.
  EXPECT_EQ(warnings("SpawnObject on LonelySpawn has no template"), 1);
  EXPECT_EQ(warnings("SpawnMultipleObjects on LonelyWave has no template"), 1);
  single->sendMessage("OnSignal");
  group->sendMessage("OnSignal");
  frames(20);
  // Having spawned nothing must not be taken for having lost everything, or a broken spawner would
  // report a wave as beaten.
  EXPECT_TRUE(counter->signals.empty());
}

TEST_F(Staging, AnEnemyAreaWakesItsRobotsOneAFrameWhileThePlayerIsInside) {
  SceneObject* area = engine.createObject("Area");
  auto* box = area->addComponent<BoxCollider>();
  box->setSize({10, 10, 10});
  box->setTrigger(true);
  SceneObject* listed = engine.createObject("Listed");
  SceneObject* child = engine.createObject("Child", area);
  // The list holds one object and one empty reference, which must be passed over. The area's own
  // child is not listed and still has to be handled.
  addConfigured<EnemyArea>(area, [&](EnemyArea& a) { a.affected = {ObjectRef(listed), ObjectRef()}; });
  EXPECT_FALSE(listed->activeSelf()) << "the first one at once";
  // Switching off is spread over frames like waking, so the child follows only after the first
  // one.
  frames(3);
  EXPECT_FALSE(child->activeSelf());

  SceneObject* p = player({0, 0, 50});
  // Frames with the player outside come first, so that the move to the centre is seen as an entry.
  frames(2);
  p->setPosition({0, 0, 0});
  frame();
  EXPECT_TRUE(listed->activeSelf());
  EXPECT_FALSE(child->activeSelf()) << "the next one a frame later";
  frame();
  EXPECT_TRUE(child->activeSelf());
  p->setPosition({0, 0, 50});
  frames(3);
  EXPECT_FALSE(listed->activeSelf());
  EXPECT_FALSE(child->activeSelf());
}

TEST_F(Staging, AnAreaSwitchedOffWithThePlayerInsideLeavesItsRobotsAlone) {
  SceneObject* area = engine.createObject("Area");
  auto* box = area->addComponent<BoxCollider>();
  box->setSize({10, 10, 10});
  box->setTrigger(true);
  SceneObject* robotInside = engine.createObject("Robot", area);
  area->addComponent<EnemyArea>();
  SceneObject* p = player({0, 0, 50});
  frames(2);
  p->setPosition({0, 0, 0});
  frames(3);
  ASSERT_TRUE(robotInside->activeSelf());
  // Ends the trigger contact without the player having walked out. That must not be treated as
  // leaving.
  area->setActive(false);  // the level closing around the player
  frames(2);
  // Asks for the robot's own flag: it is a child of the inactive area, so its state in the
  // hierarchy would be off in any case.
  EXPECT_TRUE(robotInside->activeSelf());
  for (auto& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(Staging, TheRadiusGuardSwapsPlacesAndGrowsItsSphereOnceOn) {
  SceneObject* guardedObject = engine.createObject("Turret");
  guardedObject->setPosition({0, 0, 0});
  SceneObject* guardObject = engine.createObject("Guard", guardedObject);
  auto* sphere = guardObject->addComponent<SphereCollider>();
  sphere->setRadius(10);
  sphere->setTrigger(true);
  auto* guard = guardObject->addComponent<DisableOutsideRadius>();
  EXPECT_EQ(guard->guarded(), guardedObject);
  // The guard has become the parent of what it guards. As a child it would be switched off
  // together with the turret, and its sphere could no longer notice the player.
  EXPECT_EQ(guardedObject->parent(), guardObject);
  EXPECT_FALSE(guardedObject->activeSelf());

  SceneObject* p = player({0, 0, 30});
  frames(2);
  p->setPosition({0, 0, 9});
  frames(2);
  EXPECT_TRUE(guardedObject->activeSelf());
  // Once the turret is on, the two trade places again, so the guard moves with it.
  EXPECT_EQ(guardObject->parent(), guardedObject);
  EXPECT_FLOAT_EQ(sphere->radius(), 11);
  // The player's radius is 0.5, so its near side is at 10.1: outside the old radius of 10 but
  // inside 11. The margin stops the turret from flickering when the player stands at the edge.
  p->setPosition({0, 0, 10.6f});
  frames(2);
  EXPECT_TRUE(guardedObject->activeSelf()) << "inside the enlarged radius";
  // The near side is now at 11.5, beyond even the enlarged sphere.
  p->setPosition({0, 0, 12});
  frames(2);
  EXPECT_FALSE(guardedObject->activeSelf());
  EXPECT_FLOAT_EQ(sphere->radius(), 10);
}

struct LevelExit : Staging {
  SceneObject* camera = nullptr;
  SceneObject* exitVolume = nullptr;

  void SetUp() override {
    Staging::SetUp();
    camera = engine.createObject("Main Camera");
    camera->addComponent<Camera>()->isMain = true;
    camera->addComponent<AudioListener>();
    camera->addComponent<SignalCounter>();
    // The listener volume belongs to no scene and the exit fades it to 0, so it is set here and
    // again on the way out to keep tests independent.
    Audio::setListenerVolume(1);
    SignalCounter::whiteOuts.clear();
    // The closing scene is listed so that the exit can load it by name.
    buildOrder({"Level", "Closing"});
    exitVolume = engine.createObject("Exit");
    exitVolume->setPosition({0, 0, 10});
    auto* box = exitVolume->addComponent<BoxCollider>();
    box->setSize({4, 4, 1});
    box->setTrigger(true);
    exitVolume->addComponent<EndOfLevel>()->endSceneName = "Closing";
  }
  void TearDown() override {
    Audio::setListenerVolume(1);
    Staging::TearDown();
  }
};

TEST_F(LevelExit, TheExitStopsThePlayerFadesTheSoundWhitesOutAndLoadsTheClosingScene) {
  SceneObject* p = player({0, 0, 5});
  auto* motor = p->addComponent<FreeMovementMotor>();
  // Held through a handle, because loading the closing scene does away with the player.
  Ref<PlayerMoveController> controller = p->addComponent<PlayerMoveController>();  // no motor: the test walks
  motor->walkingSpeed = 6;
  // The exit box begins at z = 9.5 and the player is 0.5 wide to the front, so from z = 5 it has
  // about 4 m to walk.
  motor->movementDirection = {0, 0, 1};
  double entered = -1;
  auto* whiteOuts = &SignalCounter::whiteOuts;
  for (int i = 0; i < 300 && engine.scenes().currentName() != "Closing"; ++i) {
    frame();
    // Leaves before the player is touched again: its motor went with the old scene and the raw
    // pointer is no longer valid.
    if (engine.scenes().currentName() == "Closing") break;
    // The exit switches the player's control off on entry, which serves as the zero point for the
    // times below.
    if (entered < 0 && !controller->enabled()) entered = now();
    // The checks look at a short window just after each deadline, leaving a few frames of slack
    // for when entry was noticed.
    if (entered > 0 && now() - entered > 1.05 && now() - entered < 1.2) {
      EXPECT_EQ(motor->walkingSpeed, 0.0f) << "stopped within a second";
    }
    if (entered > 0 && now() - entered > 2.05 && now() - entered < 2.1) {
      EXPECT_EQ(Audio::listenerVolume(), 0.0f) << "silent after two";
    }
  }
  ASSERT_GT(entered, 0);
  ASSERT_EQ(whiteOuts->size(), 1u);
  EXPECT_NEAR((*whiteOuts)[0] - entered, 2.0, 0.05);
  EXPECT_EQ(engine.scenes().currentName(), "Closing");
  // Two seconds to the white-out and two more until the scene changes.
  EXPECT_NEAR(now() - entered, 4.0, 0.06);
}

TEST_F(LevelExit, ABodyWithAnotherTagDoesNothing) {
  // Placed inside the exit volume from the beginning, with the same collider and body as a real
  // player.
  SceneObject* p = player({0, 0, 10});
  p->setTag("Crate");
  // Longer than the four seconds the whole exit takes, so a sequence started by mistake would have
  // finished.
  seconds(5);
  EXPECT_EQ(Audio::listenerVolume(), 1.0f);
  EXPECT_TRUE(SignalCounter::whiteOuts.empty());
  EXPECT_NE(engine.scenes().currentName(), "Closing");
}

}  // namespace
