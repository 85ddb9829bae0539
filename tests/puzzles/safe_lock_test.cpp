// The safe: dial numbers and the hearing ring, placement before the camera, cracking a
// combination in alternating directions, the wrong-way reset, listening with a still
// stethoscope, the touch roles by screen side and list index, abort, and closing without a
// container.

#include <cmath>

#include "puzzles/lock_puzzle_world.h"
#include "puzzles/SafeDialLock.h"
#include "platform/render/camera.h"

namespace lock_test {
namespace {

using game::SafeDialLock;

// The safe's door is the lock's box face 0.2 m in front of its origin; after it turns to the
// camera that face looks back at it. The spot sits 0.4 m left of the middle (as the lock
// sees it), which is right of the middle on screen.
constexpr const char* kSafeScene = R"({
  "assets": {"sound": {"turn": {"length": 0.5}, "click": {"length": 0.1}, "reset": {"length": 0.1},
                       "unlock": {"length": 0.5}}},
  "templates": [{
    "name": "Safe",
    "components": [
      {"type": "BoxCollider", "size": [1.2, 1.2, 0.4]},
      {"type": "AudioSource", "playOnAwake": false, "loop": true, "spatialBlend": 0},
      {"type": "SafeDialLock", "stethoscope": {"object": "#steth"}, "hotspotObject": {"object": "#spot"},
       "dial": {"object": "#dial"}, "sequence": [30, 70], "randomHotspot": false,
       "soundTurn": "turn", "soundClick": "click", "soundReset": "reset", "soundUnlock": "unlock"}],
    "children": [
      {"name": "Stethoscope", "id": "steth", "rotation": [0, 180, 0]},
      {"name": "Spot", "id": "spot", "position": [-0.4, 0, 0.2]},
      {"name": "Dial", "id": "dial", "position": [0, 0, 0.2], "rotation": [10, 0, 0]}]}],
  "objects": [
    {"name": "Player", "tag": "Player"},
    {"name": "Eye", "tag": "Suka", "components": [{"type": "Camera", "enabled": false}]},
    {"name": "View", "components": [{"type": "Camera", "main": true}]},
    {"name": "Container", "position": [0, 0, 10], "components": [{"type": "LockContainer",
      "lockTemplate": {"template": "Safe"}}]}
  ]})";

// Screen x of the two control sides on the 800-pixel screen.
constexpr float kDialX = 100, kStethoscopeX = 600;

class SafeWorld : public LockWorld {
protected:
  SafeDialLock* safe = nullptr;
  SceneObject* player = nullptr;

  void SetUp() override { load(kSafeScene); }

  // Opens the container with `adjust` applied to the lock before its start, and runs the
  // start frame.
  template <class Adjust>
  SafeDialLock* open(Adjust adjust) {
    player = engine.find("Player");
    EXPECT_TRUE(container()->open(player));
    safe = container()->lock()->getComponent<SafeDialLock>();
    adjust(*safe);
    frame();
    return safe;
  }
  SafeDialLock* open() {
    return open([](SafeDialLock&) {});
  }
  Camera* eye() { return engine.find("Eye")->getComponent<Camera>(); }
  AudioSource* sound() { return safe->getComponent<AudioSource>(); }
  bool lockGone() { return container()->lock() == nullptr; }

  // One dial finger sliding `dx` pixels every frame (one touch: left turns left).
  void slideDial(float dx, int frameCount, int finger = 7) {
    fingerDown(finger, {kDialX, 300});
    frame();  // began: no movement yet
    for (int i = 0; i < frameCount; ++i) {
      fingerDown(finger, finger_(finger) + Vec2(dx, 0));
      frame();
    }
    fingerUp(finger);
    frame();
  }
  // Slides until `done` or `limit` frames; returns the frames slid, -1 at the limit.
  template <class Done>
  int slideDialUntil(float dx, Done done, int limit = 400, int finger = 7) {
    fingerDown(finger, {kDialX, 300});
    frame();
    int n = 0;
    while (!done() && n < limit) {
      fingerDown(finger, finger_(finger) + Vec2(dx, 0));
      frame();
      ++n;
    }
    fingerUp(finger);
    frame();
    return done() ? n : -1;
  }
  Vec2 finger_(int id) const { return LockWorld::finger(id); }
};

// Frames of turning for `degrees` at the default speed and the test step.
int framesFor(float degrees) { return static_cast<int>(std::ceil(degrees / (100.0f * kStep))); }

TEST(SafeDialNumbers, ThePointerShowsHundredMinusTheRoundedStep) {
  const float step = SafeDialLock::kDegreesPerNumber;
  const struct {
    float angle;
    int number;
  } rows[] = {
      {0, 100},
      {1.0f * step, 99},
      {30.0f * step, 70},
      {2.5f * step, 98},   // a half goes to the even neighbour, 2
      {3.5f * step, 96},   // and here to 4
      {99.0f * step, 1},
      {99.5f * step, 0},   // 100 is even: just below the full turn shows 0, next to 100 at angle 0
      {360.0f, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(SafeDialLock::numberAt(r.angle), r.number) << "at " << r.angle << " degrees";
}

TEST(SafeHearing, FullNearTheSpotFadingOverTheRing) {
  const struct {
    float distance, level;
  } rows[] = {{0, 1}, {0.05f, 1}, {0.08f, 1}, {0.1f, 1}, {0.12f, 0.6f}, {0.14f, 0.2f}, {0.15f, 0}, {0.3f, 0}};
  for (const auto& r : rows)
    EXPECT_NEAR(SafeDialLock::hearingLevel(r.distance, 0.05f, 0.1f), r.level, 1e-4f) << "at " << r.distance << " m";
  EXPECT_EQ(SafeDialLock::hearingLevel(0.05f, 0, 0.1f), 1.0f) << "no inner zone: the ring is all or nothing";
}

TEST_F(SafeWorld, StartPutsTheSafeBeforeTheMainCameraFacingItAndTakesThePlayersCamera) {
  SceneObject* view = engine.find("View");
  view->setPosition({1, 2, 3});
  view->setEulerAngles({0, 90, 0});
  open();
  const SceneObject& lock = safe->object();
  EXPECT_NEAR(glm::distance(lock.position(), Vec3(3, 2, 3)), 0.0f, 1e-4f) << "2 m along the camera's view";
  EXPECT_GT(glm::dot(lock.forward(), glm::normalize(view->position() - lock.position())), 0.999f) << "facing it";
  EXPECT_EQ(safe->PlayerCamera.get(), eye());
  EXPECT_EQ(sound()->volume(), 0.0f);
  EXPECT_EQ(safe->lockState, 1);
  EXPECT_TRUE(logs.contains(LogLevel::Log, "android"));
  EXPECT_FALSE(player->activeSelf()) << "the container hid the player";
  EXPECT_EQ(safe->lockParent.get(), &container()->object());
  EXPECT_EQ(safe->activator.get(), player);
  EXPECT_EQ(problems(), 0);
}

TEST_F(SafeWorld, AStartingDirectionOtherThanOneOrMinusOneBecomesOne) {
  for (int given : {0, 1, -1, 5, -3}) {
    open([&](SafeDialLock& s) { s.direction = given; });
    EXPECT_EQ(safe->direction, given == -1 ? -1 : 1) << "given " << given;
    safe->Exit();
    frame();
  }
}

TEST_F(SafeWorld, TheRandomSpotLandsOnTheDoorFaceAndFollowsTheSeed) {
  std::vector<Vec3> spots;
  for (uint64_t seed : {1u, 2u, 3u, 1u}) {
    engine.random().seed(seed);
    open([](SafeDialLock& s) { s.randomHotspot = true; });
    SceneObject* spot = safe->hotspotObject.get();
    const Vec3 local = spot->localPosition();
    EXPECT_LE(std::fabs(local.x), 0.6f);
    EXPECT_LE(std::fabs(local.y), 0.6f);
    EXPECT_EQ(local.z, 0.2f) << "stays on the face";
    EXPECT_NEAR(glm::distance(safe->hotspotPosition(), spot->position()), 0.0f, 1e-5f);
    spots.push_back(local);
    safe->Exit();
    frame();
  }
  EXPECT_NE(spots[0], spots[1]);
  EXPECT_EQ(spots[0], spots[3]) << "the same seed hides it in the same place";
}

TEST_F(SafeWorld, TheCombinationDialledInAlternatingDirectionsOpensTheContainer) {
  open();
  // Direction 1: the first number comes by turning left (a finger sliding left).
  int slid = slideDialUntil(-4, [&] { return safe->sequenceIndex == 1; });
  ASSERT_GT(slid, 0);
  EXPECT_EQ(SafeDialLock::numberAt(safe->dialTarget), 30);
  EXPECT_EQ(safe->direction, -1);
  EXPECT_EQ(heardCount("click"), 1);
  EXPECT_EQ(heardCount("reset"), 0) << "turning the expected way past other numbers costs nothing";

  slid = slideDialUntil(4, [&] { return safe->lockState == 2; });
  ASSERT_GT(slid, 0);
  EXPECT_EQ(SafeDialLock::numberAt(safe->dialTarget), 70);
  EXPECT_EQ(heardCount("click"), 2) << "the last click is not cut off by the unlock sound";
  EXPECT_EQ(heardCount("unlock"), 1);
  EXPECT_TRUE(container()->locked) << "the container hears of it a second later";
  EXPECT_EQ(container()->activations(), 0);

  seconds(1.0);
  frame();
  EXPECT_FALSE(container()->locked);
  EXPECT_EQ(container()->activations(), 1);
  EXPECT_TRUE(container()->enabled());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_TRUE(eye()->enabled());
  EXPECT_TRUE(lockGone());
  EXPECT_EQ(problems(), 0);
}

// A slow device's long frames turn the dial by more than one number at a time; no number
// may be stepped over, or that safe could never be opened there.
TEST_F(SafeWorld, LongFramesStepOverNoNumber) {
  for (const float fps : {20.0f, 10.0f, 4.0f}) {
    SCOPED_TRACE(std::to_string(fps) + " frames per second");
    heard.clear();
    open();
    auto slideUntil = [&](float dx, auto done) {
      fingerDown(7, {kDialX, 300});
      frame(1.0f / fps);
      int n = 0;
      for (; !done() && n < 400; ++n) {
        fingerDown(7, finger_(7) + Vec2(dx, 0));
        frame(1.0f / fps);
      }
      fingerUp(7);
      frame(1.0f / fps);
      return done();
    };
    ASSERT_TRUE(slideUntil(-4, [&] { return safe->sequenceIndex == 1; })) << "30 was stepped over";
    EXPECT_EQ(heardCount("reset"), 0);
    ASSERT_TRUE(slideUntil(4, [&] { return safe->lockState == 2; })) << "70 was stepped over";
    EXPECT_EQ(heardCount("click"), 2);
    EXPECT_EQ(heardCount("reset"), 0) << "the turn past a found number stays within the tolerance";
    safe->Exit();
    frame();
  }
}

TEST_F(SafeWorld, TurningTheWrongWayForTheToleranceResetsTheCombination) {
  // With the defaults the tolerance is 20 numbers, 72 degrees; wrong-way turning adds up
  // across separate turns until a correct number or a reset clears it.
  const struct {
    const char* name;
    bool findFirst;       // find 30 before turning the wrong way
    std::vector<float> turns;  // degrees of wrong-way turning, each a separate slide
    bool resets;
  } rows[] = {
      {"nothing found yet, 72 degrees right", false, {72}, true},
      {"after 30, 72 degrees left", true, {72}, true},
      {"after 30, 70 degrees left", true, {70}, false},
      {"after 30, 40 and 40 degrees in two turns", true, {40, 40}, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    heard.clear();
    open();
    if (r.findFirst) {
      ASSERT_GT(slideDialUntil(-4, [&] { return safe->sequenceIndex == 1; }), 0);
    }
    const float wrongWay = r.findFirst ? -4.0f : 4.0f;
    for (float degrees : r.turns) slideDial(wrongWay, framesFor(degrees));
    if (r.resets) {
      EXPECT_EQ(safe->sequenceIndex, 0);
      EXPECT_EQ(safe->direction, 1) << "the starting direction is back";
      EXPECT_EQ(heardCount("reset"), 1);
    } else {
      EXPECT_EQ(safe->sequenceIndex, 1);
      EXPECT_EQ(safe->direction, -1);
      EXPECT_EQ(heardCount("reset"), 0);
      EXPECT_NEAR(safe->dialResetCount, framesFor(70) * 100.0f * kStep, 1e-3f);
    }
    safe->Exit();
    frame();
  }
}

TEST_F(SafeWorld, TheStethoscopeHearsTheSpotOnlyWhenHeldStill) {
  open();
  Camera* view = engine.find("View")->getComponent<Camera>();
  // A point of the door 0.12 m from the spot, further right on screen.
  const Vec3 spot = safe->hotspotPosition();
  const Vec3 point = spot + Vec3(0.12f, 0, 0);
  const Vec3 screen = view->worldToScreenPoint(point);
  ASSERT_GT(screen.x, 0.6f * kWidth) << "the set-up needs the point on the stethoscope side";
  fingerDown(3, Vec2(screen));
  seconds(3.0);  // held still: focus comes to 1 and the stethoscope rests at the point
  EXPECT_TRUE(safe->touchStethoscope);
  EXPECT_NEAR(safe->focus, 1.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(safe->stethoscope->position(), point), 0.0f, 1e-3f);
  EXPECT_NEAR(sound()->volume(), 0.6f, 0.01f);

  // Moving it a pixel up and down: focus, and the volume with it, sink at 5 per second.
  float focus = safe->focus;
  for (int i = 0; i < 8; ++i) {
    fingerDown(3, Vec2(screen) + Vec2(0, i % 2 ? -1.0f : 1.0f));
    frame();
    focus = focus + (0.0f - focus) * 5.0f * kStep;
    EXPECT_NEAR(safe->focus, focus, 1e-4f);
    EXPECT_NEAR(sound()->volume(), 0.6f * focus, 0.01f);
  }

  // Something between the camera and the door: the stethoscope and the volume stay.
  const Vec3 resting = safe->stethoscope->position();
  const float volume = sound()->volume();
  SceneObject* hand = engine.createObject("Hand");
  hand->setPosition(view->object().position() + (point - view->object().position()) * 0.5f);
  hand->addComponent<BoxCollider>()->setSize({0.3f, 0.3f, 0.05f});
  fingerDown(3, Vec2(screen) + Vec2(0, 2));
  frame();
  EXPECT_EQ(safe->stethoscope->position(), resting);
  EXPECT_EQ(sound()->volume(), volume);
}

TEST_F(SafeWorld, TouchRolesAreGivenByTheSideATouchBeginsOn) {
  const struct {
    float share;  // of the screen width where the touch begins
    bool stethoscope, dial;
  } rows[] = {{0.1f, false, true},  {0.29f, false, true}, {0.3f, false, false}, {0.5f, false, false},
              {0.6f, false, false}, {0.61f, true, false}, {0.9f, true, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.share);
    open();
    fingerDown(1, {r.share * kWidth, 300});
    frame();
    EXPECT_EQ(safe->touchStethoscope, r.stethoscope);
    EXPECT_EQ(safe->touchStethoscopeIndex, r.stethoscope ? 0 : -1);
    EXPECT_EQ(safe->touchDial, r.dial);
    EXPECT_EQ(safe->touchDialIndex, r.dial ? 0 : -1);
    // Sliding towards the other side changes no role; lifting gives it up.
    fingerDown(1, {(1.0f - r.share) * kWidth, 300});
    frame();
    EXPECT_EQ(safe->touchDial, r.dial);
    fingerUp(1);
    frame();
    EXPECT_FALSE(safe->touchStethoscope);
    EXPECT_FALSE(safe->touchDial);
    safe->Exit();
    frame();
  }
}

TEST_F(SafeWorld, WithTheStethoscopeDownTheDialTurnsMirrored) {
  open();
  // Only the dial: a slide right turns right (the angle grows).
  fingerDown(1, {kDialX, 300});
  frame();
  fingerDown(1, {kDialX + 5, 300});
  frame();
  const float afterRight = safe->dialTarget;
  EXPECT_NEAR(afterRight, 100.0f * kStep, 1e-4f);

  // The stethoscope comes down too: the same slide turns left. Its index is 1 now.
  fingerDown(2, {kStethoscopeX, 300});
  frame();
  EXPECT_EQ(safe->touchStethoscopeIndex, 1);
  EXPECT_EQ(safe->dialTarget, afterRight) << "a still dial finger turns nothing";
  fingerDown(1, {kDialX + 10, 300});
  frame();
  EXPECT_NEAR(safe->dialTarget, afterRight - 100.0f * kStep, 1e-4f);

  // A third finger on the stethoscope side: no role changes and no finger is read.
  fingerDown(3, {kStethoscopeX + 50, 200});
  frame();
  EXPECT_EQ(safe->touchStethoscopeIndex, 1);
  const float before = safe->dialTarget;
  fingerDown(1, {kDialX + 15, 300});
  frame();
  EXPECT_EQ(safe->dialTarget, before);
}

TEST_F(SafeWorld, KeysTurnTheDialWhenNoDialTouchIsTracked) {
  open();
  Quat before = safe->dial->localRotation();
  src->next.keysHeld = {"d"};  // "Horizontal" positive: left, to lower angles
  frames(10);
  EXPECT_GT(safe->dialTarget, 300.0f) << "turned left past 0";
  EXPECT_TRUE(sound()->isPlaying()) << "the turning noise";
  EXPECT_EQ(sound()->clip()->name(), "turn");
  // The dial shows whole numbers: its z angle is a multiple of 3.6, x and y stay.
  const Vec3 e = safe->dial->localEulerAngles();
  const float steps = e.z / SafeDialLock::kDegreesPerNumber;
  EXPECT_NEAR(steps, std::round(steps), 1e-3f);
  EXPECT_NEAR(e.x, 10.0f, 1e-3f);
  EXPECT_NE(safe->dial->localRotation(), before);
  src->next.keysHeld.clear();
  frames(40);  // the axis falls back to 0
  EXPECT_FALSE(sound()->isPlaying());
}

TEST_F(SafeWorld, AnEmptyCombinationOpensInTheFirstFrame) {
  open([](SafeDialLock& s) { s.sequence.clear(); });
  EXPECT_EQ(safe->lockState, 2);
  seconds(1.0);
  frame();
  EXPECT_EQ(container()->activations(), 1);
  EXPECT_TRUE(lockGone());
}

TEST_F(SafeWorld, AbortClosesAtOnceAndALateAbortLeavesTheContainerLocked) {
  for (bool solved : {false, true}) {
    SCOPED_TRACE(solved ? "within the second after the last click" : "while cracking");
    open([&](SafeDialLock& s) {
      if (solved) s.sequence.clear();
    });
    seconds(0.5);
    // Abort: the top-left corner button, tapped (GUI y down, screen y up).
    fingerDown(5, {50, kHeight - 25});
    frame();
    fingerUp(5);
    frame();
    frame();  // the object goes at the end of the frame it was destroyed in
    EXPECT_TRUE(lockGone());
    EXPECT_TRUE(player->activeSelf());
    EXPECT_TRUE(eye()->enabled());
    EXPECT_TRUE(container()->enabled());
    seconds(1.0);
    EXPECT_TRUE(container()->locked);
    EXPECT_EQ(container()->activations(), 0);
    eye()->setEnabled(false);
  }
}

TEST_F(SafeWorld, TheHelpLabelAndTheAbortButtonAreDrawnEveryPassAlsoAfterSuccess) {
  open([](SafeDialLock& s) { s.sequence.clear(); });
  for (int i = 0; i < 2; ++i) {
    const auto texts = guiTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), SafeDialLock::kHelpText), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Abort"), texts.end());
    frame();
  }
  for (const GuiDrawCommand& c : gui->drawList())
    if (c.kind == GuiDrawCommand::Kind::Text && c.text == SafeDialLock::kHelpText) {
      EXPECT_TRUE(c.rect.y >= kHeight - 100 && c.rect.yMax() <= kHeight && c.rect.width > kWidth - 20)
          << "across the bottom of the screen";
    }
}

TEST_F(SafeWorld, WithoutContainerPlayerOrPlayersCameraTheLockStillCloses) {
  engine.find("Eye")->setTag("");
  ObjectRef bare = engine.spawn(*engine.findTemplate("Safe"));
  auto* lock = bare->getComponent<SafeDialLock>();
  lock->sequence.clear();
  frame();
  EXPECT_EQ(lock->PlayerCamera.get(), nullptr);
  seconds(1.0);
  frame();
  EXPECT_FALSE(bare) << "closed and removed";
  EXPECT_TRUE(container()->locked);
  EXPECT_EQ(problems(), 0);
}

}  // namespace
}  // namespace lock_test
