// The input state machine: edges and physics steps, axes, touches and the pointer, the
// mapping table, and pointer events on objects through stand-in scene queries.

#include <gtest/gtest.h>

#include <map>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace platform {
namespace {

// A source whose next sample the test writes directly.
struct ManualSource : InputSource {
  InputFrame next;
  void sample(InputFrame& f, double) override {
    int64_t n = f.frame;
    f = next;
    f.frame = n;
    next.buttonsClicked = {};
    next.keysTapped.clear();
    std::erase_if(next.fingers, [](const InputFrame::Finger& g) { return g.canceled; });
  }
};

struct InputFixture : ::testing::Test {
  Engine engine;
  Input& input = installInput(engine);
  ManualSource* src = nullptr;

  InputFixture() {
    auto s = std::make_unique<ManualSource>();
    src = s.get();
    input.setSource(std::move(s));
  }
  void holdKey(const std::string& k, bool on) {
    auto& v = src->next.keysHeld;
    std::erase(v, k);
    if (on) v.push_back(k);
  }
  void finger(int id, Vec2 p) {
    for (auto& f : src->next.fingers)
      if (f.id == id) {
        f.position = p;
        return;
      }
    src->next.fingers.push_back({id, p, false});
  }
  void lift(int id) {
    std::erase_if(src->next.fingers, [&](const InputFrame::Finger& f) { return f.id == id; });
  }
};

// Counts what it reads, per frame, in its physics-step and frame calls.
class KeyWatcher : public Component {
public:
  static constexpr const char* kTypeName = "KeyWatcher";
  static void reflect(TypeBuilder<KeyWatcher>&) {}
  std::vector<int64_t> stepSightings, frameSightings;
  void everyPhysicsStep() override {
    if (engine().module<Input>()->keyDown("f")) stepSightings.push_back(engine().time().frameCount);
  }
  void everyFrame() override {
    if (engine().module<Input>()->keyDown("f")) frameSightings.push_back(engine().time().frameCount);
  }
};

TEST_F(InputFixture, KeyDownIsSeenByEveryPhysicsStepOfItsFrame) {
  // At 1/60 s frames and 0.02 s steps, frames 1, 7, 13 ... run no step; at 1/30 s each frame
  // runs one or two. A press in a frame without a step reaches the next frame's steps.
  struct Case {
    float frameSeconds;
    int pressFrame;
    std::vector<int64_t> steps;  // frames in which a physics step saw the key go down
  };
  const Case cases[] = {
      {1.0f / 30, 3, {3, 3}},  // frame 3 ends at 0.1 s: steps 0.08 and 0.1
      {1.0f / 60, 4, {4}},     // one step in frame 4, none later
      {1.0f / 60, 7, {8}},     // frame 7 has no step: carried into frame 8 only
  };
  for (const Case& c : cases) {
    Engine e;
    Input& in = installInput(e);
    auto s = std::make_unique<ManualSource>();
    ManualSource* m = s.get();
    in.setSource(std::move(s));
    auto* w = e.createObject("watcher")->addComponent<KeyWatcher>();
    for (int f = 1; f <= 12; ++f) {
      m->next.keysHeld.clear();
      if (f >= c.pressFrame) m->next.keysHeld.push_back("f");  // held from then on
      e.runFrame(c.frameSeconds);
    }
    SCOPED_TRACE(testing::Message() << "frame " << c.frameSeconds << " s, press in frame " << c.pressFrame);
    EXPECT_EQ(w->stepSightings, c.steps);
    EXPECT_EQ(w->frameSightings, std::vector<int64_t>{c.pressFrame});
  }
}

TEST_F(InputFixture, NoCarryAcrossAPausedFrame) {
  // With the time scale at 0 no step runs; the press must not fire in steps after resuming.
  auto* w = engine.createObject("watcher")->addComponent<KeyWatcher>();
  engine.runFrames(3);
  engine.time().timeScale = 0;
  holdKey("f", true);
  engine.runFrame(1.0f / 60);
  holdKey("f", false);
  engine.runFrame(1.0f / 60);
  engine.time().timeScale = 1;
  engine.runFrames(5);
  EXPECT_EQ(w->frameSightings.size(), 1u);
  EXPECT_TRUE(w->stepSightings.empty());
}

TEST_F(InputFixture, KeyEdgesAndQuickTaps) {
  holdKey("left shift", true);
  engine.runFrame(0.1f);
  EXPECT_TRUE(input.keyDown("left shift"));
  EXPECT_TRUE(input.key("left shift"));
  engine.runFrame(0.1f);
  EXPECT_FALSE(input.keyDown("left shift"));
  EXPECT_TRUE(input.key("left shift"));
  holdKey("left shift", false);
  engine.runFrame(0.1f);
  EXPECT_TRUE(input.keyUp("left shift"));
  EXPECT_FALSE(input.key("left shift"));

  // Pressed and released between two samples: down and up in the same frame, never held.
  src->next.keysTapped.push_back("escape");
  src->next.mousePresent = true;
  src->next.buttonsClicked[0] = true;
  engine.runFrame(0.1f);
  EXPECT_TRUE(input.keyDown("escape"));
  EXPECT_TRUE(input.keyUp("escape"));
  EXPECT_FALSE(input.key("escape"));
  EXPECT_TRUE(input.pointerButtonDown(0));
  EXPECT_TRUE(input.pointerButtonUp(0));
  EXPECT_TRUE(input.buttonDown("Fire1"));
  engine.runFrame(0.1f);
  EXPECT_FALSE(input.keyDown("escape"));
  EXPECT_FALSE(input.pointerButtonUp(0));
}

TEST_F(InputFixture, UnknownNamesAreReportedOnce) {
  LogCapture log(engine.log());
  engine.runFrame(0.1f);
  EXPECT_FALSE(input.key("left shfit"));
  EXPECT_FALSE(input.key("left shfit"));
  EXPECT_EQ(input.axis("Horizonal"), 0.0f);
  EXPECT_FALSE(input.buttonDown("Horizonal"));
  EXPECT_EQ(log.count(LogLevel::Error), 2);
  EXPECT_TRUE(log.contains(LogLevel::Error, "unknown key name \"left shfit\""));
  EXPECT_TRUE(log.contains(LogLevel::Error, "no axis or button named \"Horizonal\""));
}

TEST_F(InputFixture, KeyAxesEaseTowardTheirTarget) {
  // Default rows rise and fall at 3 units per second and snap to 0 on reversal.
  struct Step {
    std::vector<std::string> keys;
    float horizontal, raw;
  };
  const Step steps[] = {
      {{"d"}, 0.3f, 1},       {{"d"}, 0.6f, 1},        {{"right", "d"}, 0.9f, 1}, {{"d"}, 1.0f, 1},
      {{}, 0.7f, 0},          {{"a"}, -0.3f, -1},      {{"a", "d"}, 0.0f, 0},     {{"left"}, -0.3f, -1},
      {{"left"}, -0.6f, -1},  {{}, -0.3f, 0},          {{}, 0.0f, 0},
  };
  int i = 0;
  for (const Step& s : steps) {
    src->next.keysHeld = s.keys;
    engine.runFrame(0.1f);
    SCOPED_TRACE(testing::Message() << "step " << i++);
    EXPECT_NEAR(input.axis("Horizontal"), s.horizontal, 1e-5);
    EXPECT_EQ(input.axisRaw("Horizontal"), s.raw);
    EXPECT_EQ(input.axis("Vertical"), 0.0f);
  }
  // Smoothing runs on real time: a paused game still eases.
  engine.time().timeScale = 0;
  src->next.keysHeld = {"w"};
  engine.runFrame(0.1f);
  EXPECT_NEAR(input.axis("Vertical"), 0.3f, 1e-5);
}

TEST_F(InputFixture, PointerAxesFollowMouseAndPrimaryFinger) {
  src->next.mousePresent = true;
  src->next.pointerPosition = {100, 100};
  engine.runFrame(0.1f);
  EXPECT_EQ(input.axis("Mouse X"), 0.0f);  // the first sample has nothing to compare with
  src->next.pointerPosition = {130, 80};
  engine.runFrame(0.1f);
  EXPECT_NEAR(input.axis("Mouse X"), 3.0f, 1e-5);
  EXPECT_NEAR(input.axis("Mouse Y"), -2.0f, 1e-5);
  // A locked cursor reports motion directly.
  src->next.pointerMotion = Vec2(-10, 0);
  engine.runFrame(0.1f);
  EXPECT_NEAR(input.axis("Mouse X"), -1.0f, 1e-5);
  src->next.pointerMotion.reset();

  // On a touch screen the primary finger moves the axes; its first frame is not a jump.
  src->next.mousePresent = false;
  finger(3, {500, 500});
  engine.runFrame(0.1f);
  EXPECT_EQ(input.axis("Mouse X"), 0.0f);
  finger(3, {520, 500});
  engine.runFrame(0.1f);
  EXPECT_NEAR(input.axis("Mouse X"), 2.0f, 1e-5);
}

TEST_F(InputFixture, TouchPhasesDeltasAndTapCounts) {
  finger(0, {10, 10});
  engine.runFrame(0.1f);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.touch(0).tapCount, 1);

  finger(0, {15, 10});
  finger(1, {300, 300});
  engine.runFrame(0.1f);
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(0).deltaPosition, Vec2(5, 0));
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);
  EXPECT_EQ(input.touch(1).deltaPosition, Vec2(0, 0));

  lift(0);
  engine.runFrame(0.1f);
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.touch(0).position, Vec2(15, 10));
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Stationary);

  // A second tap close to the first and soon after it counts as a double tap.
  finger(0, {18, 12});
  engine.runFrame(0.1f);
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0).fingerId, 1);
  EXPECT_EQ(input.touch(1).fingerId, 0);
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);
  EXPECT_EQ(input.touch(1).tapCount, 2);

  // Canceled is its own phase.
  src->next.fingers[0].canceled = true;  // finger 1
  engine.runFrame(0.1f);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
  engine.runFrame(0.1f);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).fingerId, 0);

  // Far away or late: a fresh count.
  lift(0);
  engine.runFrame(0.1f);
  engine.runFrames(10, 0.1f);
  finger(4, {18, 12});
  engine.runFrame(0.1f);
  EXPECT_EQ(input.touch(0).tapCount, 1);
}

TEST_F(InputFixture, PrimaryFingerIsThePointerUntilItLifts) {
  finger(0, {100, 100});
  engine.runFrame(0.1f);
  EXPECT_TRUE(input.pointerPresent());
  EXPECT_TRUE(input.pointerButtonDown(0));
  EXPECT_EQ(input.pointerPosition(), Vec2(100, 100));
  finger(1, {400, 400});  // a second finger does not take over
  engine.runFrame(0.1f);
  EXPECT_TRUE(input.pointerButton(0));
  EXPECT_FALSE(input.pointerButtonDown(0));
  EXPECT_EQ(input.pointerPosition(), Vec2(100, 100));
  lift(0);
  engine.runFrame(0.1f);
  EXPECT_TRUE(input.pointerButtonUp(0));
  EXPECT_EQ(input.pointerPosition(), Vec2(100, 100));
  engine.runFrame(0.1f);  // finger 1 still down, but it began while another was: no pointer
  EXPECT_FALSE(input.pointerPresent());
  EXPECT_FALSE(input.pointerButton(0));
  lift(1);
  engine.runFrame(0.1f);
  finger(2, {50, 60});
  engine.runFrame(0.1f);
  EXPECT_TRUE(input.pointerButtonDown(0));
  EXPECT_EQ(input.pointerPosition(), Vec2(50, 60));
}

TEST_F(InputFixture, NamedButtonsComeFromTheMappingTable) {
  struct Case {
    const char* button;
    std::vector<std::string> keys;
    int mouseButton;  // -1 none
  };
  const Case cases[] = {
      {"Fire1", {"left ctrl"}, -1}, {"Fire1", {}, 0}, {"Fire2", {}, 1},
      {"Fire3", {}, 2},             {"Jump", {"space"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    src->next.mousePresent = true;
    src->next.keysHeld = c.keys;
    src->next.buttonsHeld = {};
    if (c.mouseButton >= 0) src->next.buttonsHeld[c.mouseButton] = true;
    engine.runFrame(0.1f);
    EXPECT_TRUE(input.buttonDown(c.button));
    EXPECT_TRUE(input.button(c.button));
    EXPECT_EQ(input.axisRaw(c.button), 1.0f);
    src->next.keysHeld.clear();
    src->next.buttonsHeld = {};
    engine.runFrame(0.1f);
    EXPECT_TRUE(input.buttonUp(c.button));
  }

  // A replacement table from data.
  InputMap m;
  std::string err;
  ASSERT_TRUE(InputMap::fromJson(nlohmann::json::parse(R"([{"name": "Use", "positive": "e"},
      {"name": "Turn", "negative": "q", "positive": "e", "riseRate": 10, "snap": false}])"),
                                 m, err))
      << err;
  input.setMap(m);
  src->next.keysHeld = {"e"};
  engine.runFrame(0.05f);
  EXPECT_TRUE(input.buttonDown("Use"));
  EXPECT_NEAR(input.axis("Turn"), 0.5f, 1e-5);

  const std::pair<const char*, const char*> bad[] = {
      {R"({"name": "X"})", "must be an array"},
      {R"([{"positive": "e"}])", "row 0: needs a \"name\""},
      {R"([{"name": "X", "positive": "ee"}])", "\"positive\" is not a key name"},
      {R"([{"name": "X", "source": "stick"}])", "\"source\" must be"},
      {R"([{"name": "X", "rise": 3}])", "unknown field \"rise\""},
      {R"([{"name": "X", "scale": "big"}])", "\"scale\" must be a number"},
  };
  for (auto [json, msg] : bad) {
    SCOPED_TRACE(json);
    std::string e;
    EXPECT_FALSE(InputMap::fromJson(nlohmann::json::parse(json), m, e));
    EXPECT_NE(e.find(msg), std::string::npos) << e;
  }
}

// ---- pointer events on objects -----------------------------------------------------------

// Screen regions stand for colliders: x < 100 is "A", 100 <= x < 200 is "B".
struct RegionQueries : Input::SceneQueries {
  Engine& engine;
  explicit RegionQueries(Engine& e) : engine(e) {}
  ObjectRef pick(Vec2 p) override {
    if (p.x < 100) return engine.find("A");
    if (p.x < 200) return engine.find("B");
    return {};
  }
  std::optional<Vec2> screenPointOf(const SceneObject& o) override {
    if (o.name() == "A") return Vec2(50, 50);
    if (o.name() == "B") return Vec2(150, 50);
    return std::nullopt;
  }
};

class PointerLog : public Component {
public:
  static constexpr const char* kTypeName = "PointerLog";
  static void reflect(TypeBuilder<PointerLog>&) {}
  std::vector<std::string>* out = nullptr;
  void put(const char* what) { out->push_back(object().name() + "." + what); }
  void onPointerEnter() override { put("enter"); }
  void onPointerExit() override { put("exit"); }
  void onPointerDown() override { put("down"); }
  void onPointerUp() override { put("up"); }
  void onPointerClick() override { put("click"); }
};

class OverCounter : public Component {
public:
  static constexpr const char* kTypeName = "OverCounter";
  static void reflect(TypeBuilder<OverCounter>&) {}
  int overs = 0;
  void onPointerOver() override { ++overs; }
};

struct PointerFixture : InputFixture {
  std::vector<std::string> events;
  PointerLog *a = nullptr, *b = nullptr;
  PointerFixture() {
    input.setSceneQueries(std::make_unique<RegionQueries>(engine));
    a = engine.createObject("A")->addComponent<PointerLog>();
    b = engine.createObject("B")->addComponent<PointerLog>();
    a->out = b->out = &events;
    src->next.mousePresent = true;
    src->next.pointerPosition = {500, 500};
    engine.runFrame(0.1f);
  }
  std::vector<std::string> frame(Vec2 at, bool held) {
    events.clear();
    src->next.pointerPosition = at;
    src->next.buttonsHeld[0] = held;
    engine.runFrame(0.1f);
    return events;
  }
  using V = std::vector<std::string>;
};

TEST_F(PointerFixture, ClickNeedsPressAndReleaseOnTheSameCollider) {
  EXPECT_EQ(frame({50, 50}, false), (V{"A.enter"}));
  EXPECT_EQ(frame({50, 50}, true), (V{"A.down"}));
  EXPECT_EQ(frame({60, 50}, true), (V{}));
  EXPECT_EQ(frame({60, 50}, false), (V{"A.up", "A.click"}));

  // Pressed on A, released over B: A hears the release (wherever it ends), nobody clicks.
  EXPECT_EQ(frame({50, 50}, true), (V{"A.down"}));
  EXPECT_EQ(frame({150, 50}, true), (V{"A.exit", "B.enter"}));
  EXPECT_EQ(frame({150, 50}, false), (V{"A.up"}));

  // Pressed over nothing, released over B: nothing for B but the hover.
  EXPECT_EQ(frame({300, 50}, true), (V{"B.exit"}));
  EXPECT_EQ(frame({150, 50}, false), (V{"B.enter"}));

  // Down and up within one sample, over A: down first, then up and click.
  events.clear();
  src->next.pointerPosition = {50, 50};
  src->next.buttonsClicked[0] = true;
  engine.runFrame(0.1f);
  EXPECT_EQ(events, (V{"B.exit", "A.enter", "A.down", "A.up", "A.click"}));
}

TEST_F(PointerFixture, EveryComponentHearsItDisabledOnesToo) {
  auto* second = engine.find("A")->addComponent<PointerLog>();
  second->out = &events;
  second->setEnabled(false);
  auto* over = engine.find("A")->addComponent<OverCounter>();
  frame({50, 50}, false);
  EXPECT_EQ(frame({50, 50}, true), (V{"A.down", "A.down"}));
  frame({50, 50}, false);
  EXPECT_EQ(over->overs, 3);
  // An inactive object is never told.
  engine.find("A")->setActive(false);
  EXPECT_EQ(frame({50, 50}, true), (V{}));
}

TEST_F(PointerFixture, TouchScreenPressesWithThePrimaryFinger) {
  src->next.mousePresent = false;
  engine.runFrame(0.1f);  // no finger: no pointer, nothing hovered
  EXPECT_FALSE(input.hoveredObject());
  events.clear();
  finger(0, {150, 50});
  engine.runFrame(0.1f);
  EXPECT_EQ(events, (V{"B.enter", "B.down"}));
  events.clear();
  lift(0);
  engine.runFrame(0.1f);
  EXPECT_EQ(events, (V{"B.up", "B.click"}));
  events.clear();
  engine.runFrame(0.1f);
  EXPECT_EQ(events, (V{"B.exit"}));
  // A canceled finger releases without a click.
  finger(1, {150, 50});
  engine.runFrame(0.1f);
  events.clear();
  src->next.fingers[0].canceled = true;
  engine.runFrame(0.1f);
  EXPECT_EQ(events, (V{"B.up"}));
}

TEST_F(PointerFixture, ObjectDestroyedWhilePressedIsForgotten) {
  frame({50, 50}, true);
  engine.destroy(engine.find("A"));
  engine.runFrame(0.1f);
  EXPECT_EQ(frame({150, 50}, false), (V{"B.enter"}));
  EXPECT_FALSE(input.pressedObject());
}

}  // namespace
}  // namespace platform
