// The bomb: the shuffle, dealing roles and colours, the countdown and its display, the
// beeper's rhythm, pointing at and cutting wires (win, fail, timer, cancelled), turning the
// view roughly, and the two outcomes reaching the container.

#include <cmath>
#include <map>

#include "platform/animation/animation.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/text.h"
#include "puzzles/BombWireLock.h"
#include "puzzles/lock_puzzle_world.h"

namespace lock_test {
namespace {

using game::BombWireLock;

// Hears what the container's lists send.
class BombChest : public Component {
public:
  // Scene text refers to the component by this name, not by the class name, so the two places must
  // change together.
  static constexpr const char* kTypeName = "TestBombChest";
  // The message names are the ones in the container's activation lists: "pickup" when the lock
  // opens, "boom" when it fails.
  static void reflect(TypeBuilder<BombChest>& t) {
    t.message("pickup", &BombChest::pickup).message("boom", &BombChest::boom);
  }
  int pickups = 0, booms = 0;
  void pickup() { ++pickups; }
  void boom() { ++booms; }
};
// Lets the scene loader create the component from its type name.
COGMARCH_REGISTER(BombChest)

// Six wires in a row in front of the bomb, laid out from the bomb's origin (each wire's
// collider centre is its place), seen by the bomb's own camera 3 m in front of it.
std::string bombScene() {
  std::string wires, refs;
  for (int i = 0; i < 6; ++i) {
    // The bomb refers to its wires by id, because the names change: dealing a role renames the
    // wire.
    const std::string id = std::string("w") + std::to_string(i);
    // Runs from -0.5 to 0.5 in steps of 0.2. With a radius of 0.08 neighbouring spheres leave a
    // 0.04 gap, so a pointer on one centre cannot hit the next wire.
    const std::string x = std::to_string(-0.5 + 0.2 * i);
    // The comma operator puts both appends under the one `if`, so neither list starts with a
    // separator.
    if (i) wires += ",", refs += ",";
    refs += R"({"object": "#)" + id + R"("})";
    wires += R"({"name": "Wire)" + std::to_string(i) + R"(", "id": ")" + id + R"(", "tag": "Ketwire",
      "components": [{"type": "SphereCollider", "center": [)" + x + R"(, 0, -0.6], "radius": 0.08},
                     {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": ["Wire"]}],
      "children": [{"name": "WireCut", "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                                       {"type": "MeshRenderer", "materials": ["Wire"]}]},
                   {"name": "IconCut"}]})";
  }
  // The bomb is a template that the container spawns on opening, far below the player's level.
  // Four colours are given where three are needed, and the container's two lists send different
  // messages to the same chest, so the counts there tell the outcomes apart.
  return R"({
  "assets": {
    "sound": {"cut": {"length": 0.1}, "beep": {"length": 0.05}, "fail": {"length": 0.5}, "unlock": {"length": 0.5}},
    "material": {"Body": {"shader": "Surface/Lit"}, "Wire": {"shader": "Surface/Lit"}, "Beeper": {"shader": "Surface/Lit"}},
    "clip": {"SnipSnip": {"length": 0.25, "curves": [{"path": "Blade", "property": "rotation.y",
                                                      "keys": [[0, 30], [0.25, 0]]}]}}
  },
  "templates": [{
    "name": "Bomb", "position": [0, -50, 0],
    "components": [
      {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": ["Body"]},
      {"type": "AudioSource", "playOnAwake": false, "spatialBlend": 0},
      {"type": "BombWireLock", "cameraObject": {"object": "#view"}, "cutterObject": {"object": "#cutter"},
       "timerObject": {"object": "#timer"}, "beeperObject": {"object": "#beeper"},
       "wires": [)" + refs + R"(],
       "wireColors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 0, 1]],
       "soundCut": "cut", "soundBeep": "beep", "soundFail": "fail", "soundUnlock": "unlock"}],
    "children": [
      {"name": "View", "id": "view", "position": [0, 0, -3], "components": [{"type": "Camera"}]},
      {"name": "Cutter", "id": "cutter", "position": [0, 1, -1],
       "components": [{"type": "Animation", "clip": "SnipSnip", "clips": ["SnipSnip"], "playAutomatically": false}],
       "children": [{"name": "Blade"}]},
      {"name": "Timer", "id": "timer", "position": [0, 0.6, -0.5], "components": [{"type": "TextMesh"}]},
      {"name": "Beeper", "id": "beeper", "position": [0.4, 0.6, -0.5],
       "components": [{"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer", "materials": ["Beeper"]}]},
      )" + wires + R"(]}],
  "objects": [
    {"name": "Player", "tag": "Player"},
    {"name": "Chest", "components": [{"type": "TestBombChest"}]},
    {"name": "Container", "components": [{"type": "LockContainer", "lockTemplate": {"template": "Bomb"},
      "activationList": [{"target": {"object": "Chest"}, "message": "pickup"}],
      "failedActivationList": [{"target": {"object": "Chest"}, "message": "boom"}]}]}
  ]})";
}

class BombWorld : public LockWorld {
protected:
  BombWireLock* bomb = nullptr;
  SceneObject* player = nullptr;
  BombChest* chest = nullptr;

  void SetUp() override {
    load(bombScene());
    player = engine.find("Player");
    chest = engine.find("Chest")->getComponent<BombChest>();
    // Parks the pointer in a corner, so no wire is selected until a test points at one.
    mouseAt({0, 0});
  }
  // Opens the container, then lets `adjust` change the bomb before its first frame. The order
  // matters: roles are dealt and the countdown starts in that frame, so later changes to counts or
  // colours would come too late. One step of time is already used up on return.
  template <class Adjust>
  BombWireLock* open(Adjust adjust) {
    EXPECT_TRUE(container()->open(player));
    bomb = container()->lock()->getComponent<BombWireLock>();
    adjust(*bomb);
    frame();
    return bomb;
  }
  BombWireLock* open() {
    return open([](BombWireLock&) {});
  }
  bool lockGone() { return container()->lock() == nullptr; }
  std::string display() { return bomb->timerObject->getComponent<TextMesh>()->text; }
  // Plain pointers in the bomb's own order. An entry is null once its wire has been cut, so take
  // the list before cutting.
  std::vector<SceneObject*> dealt() {
    std::vector<SceneObject*> out;
    for (auto& w : bomb->wires) out.push_back(w.get());
    return out;
  }
  // Roles are looked up by name, as dealing renames the wires. Cut wires are skipped, so with two
  // timer wires a second call after a cut returns the remaining one. Null means that no wire has
  // the name.
  SceneObject* wireNamed(const std::string& name) {
    for (auto& w : bomb->wires)
      if (w && w->name() == name) return w.get();
    return nullptr;
  }
  static std::string shaderOf(SceneObject* o) {
    return o->getComponent<RendererComponent>()->material()->shader()->name();
  }
  static Color colourOf(SceneObject* o) { return o->getComponent<RendererComponent>()->material()->color(); }
  // Where the pointer must be to point at `wire` through the bomb's camera.
  Vec2 pixelOf(SceneObject* wire) {
    Camera* view = bomb->cameraObject->getComponent<Camera>();
    // The wires all sit at the bomb's origin and differ in their collider centres, so their
    // positions would give one and the same pixel.
    const Vec3 centre = wire->transformPoint(wire->getComponent<SphereCollider>()->center());
    return Vec2(view->worldToScreenPoint(centre));
  }
  // Points at `wire` and holds "Fire1" for `frameCount` frames, then lets go.
  void cut(SceneObject* wire, int frameCount) {
    mouseAt(pixelOf(wire));
    // One frame of pointing without the button, so the wire is selected before the cut begins.
    frame();
    button(0, true);
    frames(frameCount);
    button(0, false);
    frame();
  }
  // Rounds to the nearest frame, as a plain cast could lose one to floating point error.
  int framesFor(double secondsOf) { return static_cast<int>(std::lround(secondsOf / kStep)); }
};

TEST_F(BombWorld, TheShuffleMovesEveryElementAwayFromItsPlace) {
  open();
  // 0 and 1 cannot be moved at all and must simply survive; 2 has a single valid result, the swap.
  for (int n : {0, 1, 2, 3, 6}) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE("n " + std::to_string(n) + ", seed " + std::to_string(seed));
      engine.random().seed(seed);
      std::vector<Color> colours;
      // The red channel carries the starting index, so the place an element came from can be read
      // after the shuffle.
      for (int i = 0; i < n; ++i) colours.push_back(Color(float(i), 0, 0, 1));
      bomb->RandomizeBuiltinArrayColor(colours);
      std::vector<bool> seen(static_cast<size_t>(n), false);
      for (int i = 0; i < n; ++i) {
        const int was = static_cast<int>(colours[static_cast<size_t>(i)].r);
        if (n > 1) {
          EXPECT_NE(was, i) << "element " << was << " stayed";
        }
        // Marking every origin shows that nothing was lost or doubled; with n = 0 the list is
        // empty and the check below holds by itself.
        seen[static_cast<size_t>(was)] = true;
      }
      EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; })) << "a permutation";
    }
  }
}

TEST_F(BombWorld, SixWiresWithTheDefaultCountsGetOneOfEachRoleInThreeColours) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // Seeded before opening, because the first frame already draws the roles and colours.
    engine.random().seed(seed);
    open();
    std::map<std::string, int> names;
    std::map<std::string, Color> colours;
    for (SceneObject* w : dealt()) {
      ++names[w->name()];
      EXPECT_FALSE(w->findChild("WireCut")->activeSelf());
      // Compares with position 0, not with "not found": "winWire" contains "Wire" too, but at
      // position 3.
      if (w->name().find("Wire") != 0) {  // a role, not an untouched "WireN"
        colours[w->name()] = colourOf(w);
        EXPECT_EQ(colourOf(w->findChild("WireCut")), colourOf(w)) << "the cut model matches";
      }
    }
    EXPECT_EQ(names["winWire"], 1);
    EXPECT_EQ(names["failWire"], 1);
    EXPECT_EQ(names["timerWire"], 1);
    // Three role names plus three untouched ones make six different keys; a role dealt twice would
    // leave fewer.
    EXPECT_EQ(names.size(), 6u) << "three keep their own names";
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_NE(colours["winWire"], colours["failWire"]);
    EXPECT_NE(colours["winWire"], colours["timerWire"]);
    EXPECT_NE(colours["failWire"], colours["timerWire"]);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_TRUE(logs.contains(LogLevel::Log, "android"));
    EXPECT_EQ(problems(), 0);
    // Closes the bomb so that the container can open a fresh one for the next seed.
    bomb->Exit();
    frame();
  }
}

TEST_F(BombWorld, TooFewWiresOrColoursAreWarnedAbout) {
  // Five fail wires plus one win and one timer wire make seven, one more than there are.
  open([](BombWireLock& b) { b.failWiresCount = 5; });
  EXPECT_TRUE(logs.contains(LogLevel::Warning, BombWireLock::kTooFewWires));
  EXPECT_EQ(problems(), 1) << "the rest is dealt as far as it goes";
  EXPECT_NE(wireNamed("winWire"), nullptr);
  bomb->Exit();
  frame();
  // Otherwise the warning from the first half would still be in the log.
  logs.clear();

  open([](BombWireLock& b) { b.wireColors.resize(2); });
  EXPECT_TRUE(logs.contains(LogLevel::Warning, BombWireLock::kTooFewColors));
  EXPECT_EQ(wireNamed("winWire"), nullptr) << "no roles without three colours";
  EXPECT_EQ(wireNamed("failWire"), nullptr);
}

TEST(BombCountdown, TheDisplayShowsMinutesSecondsAndTenths) {
  // Tenths are cut off, not rounded: 59.99 shows 00:59:9 and not 01:00:0, and 0.04 shows zero
  // while time is left.
  const struct {
    float left;
    const char* text;
  } rows[] = {{83.46f, "01:23:4"}, {9.05f, "00:09:0"}, {99, "01:39:0"}, {59.99f, "00:59:9"},
              {60, "01:00:0"},     {0.04f, "00:00:0"}, {600, "10:00:0"}};
  for (const auto& r : rows) EXPECT_EQ(BombWireLock::countdownText(r.left), r.text) << r.left;
}

TEST_F(BombWorld, TheCountdownRunsOnTheDisplay) {
  // Opening runs one frame, so the extra step is used up and the display starts at 83.46.
  open([](BombWireLock& b) { b.timeLeft = 83.46f + kStep; });
  EXPECT_EQ(display(), "01:23:4");
  // 63 frames come to a little under a second, which takes the time from 83.46 to between 82.4 and
  // 82.5.
  frames(63);
  EXPECT_EQ(display(), "01:22:4");
}

TEST_F(BombWorld, CuttingTimerWiresSpeedsTheCountdownUp) {
  for (int timers : {1, 2}) {
    SCOPED_TRACE(timers);
    open([&](BombWireLock& b) { b.timerWiresCount = timers; });
    for (int i = 0; i < timers; ++i) {
      // Looked up afresh each round, as the wire cut before no longer exists.
      SceneObject* wire = wireNamed("timerWire");
      ASSERT_NE(wire, nullptr);
      cut(wire, framesFor(1.0));
      seconds(1.1);  // the cutter opens again before the next wire
    }
    // The factor multiplies with each cut: 1.1 after one wire, 1.1 × 1.1 = 1.21 after two.
    EXPECT_NEAR(bomb->countdownSpeed(), timers == 1 ? 1.1f : 1.21f, 1e-5f);
    const float before = bomb->timeLeft;
    frame();
    // The speed reaches the clock itself: one frame takes off a step times the factor, not just a
    // step.
    EXPECT_NEAR(before - bomb->timeLeft, kStep * bomb->countdownSpeed(), 1e-5f);
    EXPECT_FALSE(bomb->disarmed() || bomb->exploded());
    bomb->Exit();
    frame();
  }
}

TEST_F(BombWorld, LettingGoBeforeTheCutTimeCancelsTheCut) {
  open();
  SceneObject* win = wireNamed("winWire");
  ObjectRef kept = win;
  // 0.6 s is short of the one second a cut takes.
  cut(win, framesFor(0.6));
  frames(2);
  EXPECT_TRUE(kept) << "the wire stays";
  EXPECT_EQ(kept->name(), "winWire");
  EXPECT_EQ(bomb->cutsToWin, 1);
  EXPECT_EQ(heardCount("cut"), 0);
  // The pointer still rests on the wire, and for longer than a cut takes, so the button must be
  // what counts.
  seconds(1.5);
  EXPECT_TRUE(kept) << "resting on it without holding cuts nothing";
  EXPECT_FALSE(bomb->disarmed());
}

TEST_F(BombWorld, CuttingTheWinWireFreezesTheDisplayAndOpensTheContainerTwoSecondsLater) {
  open();
  SceneObject* win = wireNamed("winWire");
  // Fetched before the cut: afterwards the wire is destroyed and its child can no longer be found
  // through it.
  SceneObject* stub = win->findChild("WireCut");
  SceneObject* bombObject = &bomb->object();
  ObjectRef wireRef = win;
  mouseAt(pixelOf(win));
  frame();
  button(0, true);
  int held = 0;
  // The limit of 100 frames keeps a bomb that cannot be disarmed from hanging the test; the count
  // below then fails.
  while (!bomb->disarmed() && held < 100) {
    frame();
    ++held;
  }
  EXPECT_EQ(held, framesFor(1.0)) << "one second of holding";
  const std::string frozen = display();
  EXPECT_EQ(heardCount("cut"), 1);
  EXPECT_EQ(heardCount("unlock"), 1);
  frame();
  EXPECT_FALSE(wireRef) << "the cut wire is gone";
  EXPECT_TRUE(stub->activeSelf());
  // Had the cut model stayed a child of the wire, it would have been destroyed along with it.
  EXPECT_EQ(stub->parent(), bombObject) << "the cut model stays under the wire's parent";

  // 1.9 s without a pickup, then 0.1 s and a frame with one, pin the delay to two seconds.
  seconds(1.9);
  EXPECT_EQ(display(), frozen);
  EXPECT_EQ(chest->pickups, 0);
  seconds(0.1);
  frame();
  EXPECT_EQ(chest->pickups, 1);
  EXPECT_EQ(chest->booms, 0);
  EXPECT_FALSE(container()->locked);
  EXPECT_TRUE(container()->enabled());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_TRUE(lockGone());
}

TEST_F(BombWorld, CuttingTheFailWireSetsItOff) {
  open();
  cut(wireNamed("failWire"), framesFor(1.0));
  EXPECT_TRUE(bomb->exploded());
  EXPECT_EQ(display(), BombWireLock::kFailText);
  seconds(1.0);
  frame();
  EXPECT_EQ(chest->booms, 1);
  // A failed bomb leaves the container locked, unlike the win wire.
  EXPECT_TRUE(container()->locked);
  EXPECT_TRUE(lockGone());
}

TEST_F(BombWorld, AtZeroTheDisplaySaysByeByeAndTheFailedActivationFollowsASecondLater) {
  // Opening takes the first of the three steps and the two frames below take the others.
  open([](BombWireLock& b) { b.timeLeft = 3 * kStep; });
  frames(2);
  EXPECT_TRUE(bomb->exploded());
  EXPECT_EQ(display(), "BYE BYE");
  EXPECT_EQ(heardCount("fail"), 1);
  seconds(0.9);
  EXPECT_EQ(chest->booms, 0);
  seconds(0.1);
  frame();
  EXPECT_EQ(chest->booms, 1);
  EXPECT_EQ(chest->pickups, 0);
  // The failed list ran, yet it does not count as an activation.
  EXPECT_EQ(container()->activations(), 0);
  EXPECT_TRUE(container()->locked);
  EXPECT_TRUE(player->activeSelf());
  EXPECT_TRUE(lockGone());
}

TEST_F(BombWorld, TurningTheViewTooFastForASecondInTotalSetsItOff) {
  // The limit for a rough turn lies between these two rates per frame.
  const struct {
    float degreesPerFrame;
    bool rough;
  } rows[] = {{3.5f, true}, {2.9f, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.degreesPerFrame);
    // Beeps heard in the first row would otherwise count in the second.
    heard.clear();
    open();
    SceneObject* view = bomb->cameraObject.get();
    const Vec3 centre = bomb->object().position();
    const Vec3 start = view->position();
    button(2, true);  // "Fire3"
    // Works backwards from the turn wanted: a frame turns the view by axis × step × rotateSpeed
    // degrees.
    const float axis = r.degreesPerFrame / (kStep * bomb->rotateSpeed);
    for (int i = 0; i < 64; ++i) {
      pointerMotion({axis, 0});
      frame();
      // Index 62 is the 63rd frame; the 64th completes the second and sets the bomb off.
      if (i == 62) {
        EXPECT_FALSE(bomb->exploded()) << "63 frames are less than a second";
      }
    }
    button(2, false);
    EXPECT_EQ(bomb->exploded(), r.rough);
    EXPECT_EQ(heardCount("beep") > 0, r.rough) << "the beeper flashes on rough turns";
    EXPECT_NEAR(glm::distance(view->position(), centre), 3.0f, 1e-3f) << "the view circles the bomb";
    EXPECT_GT(glm::distance(view->position(), start), 1.0f);
    seconds(1.1);
    EXPECT_EQ(chest->booms, r.rough ? 1 : 0);
    // After a rough turn the bomb has closed by itself, so the gentle row alone needs an exit.
    if (!r.rough) {
      bomb->Exit();
      frame();
    }
    // The chest outlives both rows, so its count starts again from 0.
    chest->booms = 0;
  }
}

TEST_F(BombWorld, RunningOutOfTimeWhileTurningRoughlySetsItOffOnlyOnce) {
  open([](BombWireLock& b) {
    // Opening uses one step, so the clock runs out in the next frame. The rough-turn limit of one
    // step is reached in that same frame, giving two reasons to explode at once; the chest must
    // still hear one boom.
    b.timeLeft = 2 * kStep;
    b.rotateFailTime = kStep;
  });
  button(2, true);
  pointerMotion({10, 0});
  frame();
  EXPECT_TRUE(bomb->exploded());
  seconds(1.1);
  EXPECT_EQ(chest->booms, 1);
  EXPECT_TRUE(lockGone());
}

TEST_F(BombWorld, TheBeeperSpeedsUpOverTheLastTenSeconds) {
  // Half a second before the beeps are due, so the first one is caught as it happens.
  open([](BombWireLock& b) { b.timeLeft = 10.5f; });
  std::vector<float> beeps;  // time left at each beep
  while (!bomb->exploded()) {
    // Remembers how many sounds were heard, so the ones added by this frame can be picked out.
    const size_t before = heard.size();
    frame();
    if (bomb->exploded()) break;
    for (size_t i = before; i < heard.size(); ++i)
      if (heard[i] == "beep") beeps.push_back(bomb->timeLeft);
  }
  ASSERT_GT(beeps.size(), 10u);
  EXPECT_NEAR(beeps.front(), 10.0f, kStep) << "the first beep at ten seconds";
  // A beep can only fall on a frame, so a gap may be off by about a step.
  const float tolerance = 1.5f * kStep;
  for (size_t i = 1; i < beeps.size(); ++i) {
    // Measured in time left. No timer wire is cut, so the countdown runs at normal speed and this
    // equals the time passed.
    const float gap = beeps[i - 1] - beeps[i];
    // Gaps are about 0.91 s above five seconds, 0.45 s down to two, and then one frame. A gap that
    // straddles a change of rhythm matches no branch and is left unchecked.
    if (beeps[i] > 5.0f + tolerance) {
      EXPECT_NEAR(gap, 1.0f / 1.1f, tolerance) << "at " << beeps[i];
    } else if (beeps[i] > 2.0f + tolerance && beeps[i - 1] <= 5.0f) {
      EXPECT_NEAR(gap, 0.5f / 1.1f, tolerance) << "at " << beeps[i];
    } else if (beeps[i - 1] <= 2.0f) {
      EXPECT_NEAR(gap, kStep, 1e-4f) << "every frame at " << beeps[i];
    }
  }
}

TEST_F(BombWorld, PointingSelectsAWireAndTheCutterGlidesToIt) {
  open();
  SceneObject* a = dealt()[0];
  SceneObject* b = dealt()[1];
  SceneObject* cutter = bomb->cutterObject.get();
  const Vec3 centre = bomb->object().position();
  mouseAt(pixelOf(a));
  frame();
  EXPECT_EQ(bomb->selectedWire().get(), a);
  EXPECT_EQ(shaderOf(a), "Self-Illumin/Diffuse");
  EXPECT_EQ(shaderOf(b), "Surface/Lit");
  EXPECT_FALSE(a->findChild("IconCut")->activeSelf());
  EXPECT_TRUE(b->findChild("IconCut")->activeSelf());
  seconds(0.3);
  // Adding the collider centre to the bomb's position is enough because neither the wires nor the
  // bomb are turned or scaled.
  const Vec3 target = centre + a->getComponent<SphereCollider>()->center();
  EXPECT_NEAR(glm::distance(cutter->position(), target), 0.0f, 1e-4f);
  // A dot product above 0.999 allows about 2.5 degrees of error.
  EXPECT_GT(glm::dot(cutter->forward(), glm::normalize(cutter->position() - centre)), 0.999f)
      << "looking away from the bomb's middle";

  mouseAt(pixelOf(b));
  frame();
  EXPECT_EQ(bomb->selectedWire().get(), b);
  EXPECT_TRUE(a->findChild("IconCut")->activeSelf());
  EXPECT_FALSE(b->findChild("IconCut")->activeSelf());
  EXPECT_EQ(shaderOf(a), "Surface/Lit");
  EXPECT_EQ(shaderOf(b), "Self-Illumin/Diffuse");

  // Off every wire the selection stays.
  mouseAt({5, 5});
  frame();
  EXPECT_EQ(bomb->selectedWire().get(), b);
}

TEST_F(BombWorld, AWireWithoutASphereIsSelectedButTheCutterStays) {
  open();
  SceneObject* wire = dealt()[2];
  const Vec3 at = wire->transformPoint(wire->getComponent<SphereCollider>()->center());
  // Has to come before the sphere is removed, since the helper reads the sphere's centre.
  const Vec2 pixel = pixelOf(wire);  // a box in the sphere's place
  wire->removeComponentNow(wire->getComponent<SphereCollider>());
  auto* box = wire->addComponent<BoxCollider>();
  // The box is as good a target for the pointer as the sphere was, so the wire can be selected;
  // the cutter has no sphere centre to glide to.
  box->setCenter(at - wire->position());
  box->setSize(Vec3(0.1f));
  SceneObject* cutter = bomb->cutterObject.get();
  const Vec3 before = cutter->position();
  mouseAt(pixel);
  frames(20);
  EXPECT_EQ(bomb->selectedWire().get(), wire);
  EXPECT_EQ(cutter->position(), before);
}

TEST_F(BombWorld, WithoutContainerOrPlayerTheBombStillCloses) {
  // Spawned straight from the template, so no container has handed it a player or an outcome list.
  ObjectRef bare = engine.spawn(*engine.findTemplate("Bomb"));
  // One step left, so the first frame already sets it off.
  bare->getComponent<BombWireLock>()->timeLeft = kStep;
  frame();
  EXPECT_TRUE(bare->getComponent<BombWireLock>()->exploded());
  seconds(1.0);
  frame();
  // The bomb removes itself after the usual second, with no container to do it.
  EXPECT_FALSE(bare);
  EXPECT_EQ(chest->booms, 0);
  EXPECT_EQ(problems(), 0);
}

TEST_F(BombWorld, TheHelpLabelRunsAcrossTheBottom) {
  open();
  const auto texts = guiTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), BombWireLock::kHelpText), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Abort"), texts.end()) << "no abort on a bomb";
}

}  // namespace
}  // namespace lock_test
