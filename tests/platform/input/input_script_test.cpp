// The input script: its parser (good and bad lines) and the source that plays it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace platform {
namespace {

using Kind = InputAction::Kind;
using PK = ScriptPoint::Kind;

// Fields a line leaves out must read as fixed defaults: -1 for time, frame and frames, 0 for
// duration. The row with "frame": 3 and "frames": 2, for example, expects time -1, frame 3,
// duration 0 and frames 2.
TEST(InputScriptParser, GoodLines) {
  struct Case {
    const char* line;
    Kind kind;
    double time;
    int64_t frame;
    double duration;
    int64_t frames;
    // This and the next two fields describe the action's target point. A tap or click gives its
    // point as "at", a swipe, drag or move as "to", and both must end up in InputAction::to.
    PK toKind;
    Vec2 to;
    std::string object;
  };
  const Case cases[] = {
      {R"({"t": 1.5, "action": "tap", "at": [640, 360]})", Kind::Tap, 1.5, -1, 0, -1, PK::Pixels, {640, 360}, ""},
      {R"({"frame": 3, "action": "tap", "at": "PlayButton", "frames": 2})", Kind::Tap, -1, 3, 0, 2, PK::Object, {0, 0}, "PlayButton"},
      {R"({"t": 2, "action": "click", "at": {"gui": [60, 30]}, "button": 1})", Kind::Click, 2, -1, 0, -1, PK::Gui, {60, 30}, ""},
      {R"({"t": 0, "action": "swipe", "from": [1, 2], "to": {"viewport": [0.5, 0.25]}, "duration": 0.5})", Kind::Swipe, 0, -1, 0.5, -1, PK::Viewport, {0.5f, 0.25f}, ""},
      {R"({"t": 3, "action": "drag", "from": [1, 2], "to": [3, 4], "frames": 10, "button": 2})", Kind::Drag, 3, -1, 0, 10, PK::Pixels, {3, 4}, ""},
      {R"({"t": 4, "action": "hold", "key": "left shift", "duration": 2})", Kind::Hold, 4, -1, 2, -1, PK::Pixels, {0, 0}, ""},
      {R"({"t": 4, "action": "hold", "button": 1, "duration": 0.5})", Kind::Hold, 4, -1, 0.5, -1, PK::Pixels, {0, 0}, ""},
      {R"({"t": 5, "action": "move", "to": [320, 240]})", Kind::Move, 5, -1, 0, -1, PK::Pixels, {320, 240}, ""},
      {R"({"t": 6, "action": "touches", "duration": 1, "fingers": [{"from": [1, 1], "to": [5, 5]}, {"from": "Lever"}]})", Kind::Touches, 6, -1, 1, -1, PK::Pixels, {0, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<InputAction> a;
    std::string err;
    // These two are ASSERTs because the checks below dereference a; a row that fails to parse ends
    // the whole test.
    ASSERT_TRUE(parseInputLine(c.line, 7, a, err)) << err;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, c.kind);
    EXPECT_EQ(a->line, 7);
    EXPECT_EQ(a->time, c.time);
    EXPECT_EQ(a->frame, c.frame);
    EXPECT_EQ(a->duration, c.duration);
    EXPECT_EQ(a->frames, c.frames);
    // A hold has no point and touches keep their points per finger, so the target values in those
    // rows are only fillers and are not compared.
    if (c.kind != Kind::Hold && c.kind != Kind::Touches) {
      EXPECT_EQ(a->to.kind, c.toKind);
      EXPECT_EQ(a->to.value, c.to);
      EXPECT_EQ(a->to.object, c.object);
    }
  }
  // Touches parse with neither "duration" nor "frames", while a swipe with neither is refused in
  // the table of bad lines. A finger without "to" must come out with moves false.
  std::optional<InputAction> a;
  std::string err;
  ASSERT_TRUE(parseInputLine(R"({"t": 6, "action": "touches", "fingers": [{"from": [1, 1], "to": [5, 5]}, {"from": "Lever"}], "cancel": true})", 1, a, err));
  ASSERT_EQ(a->fingers.size(), 2u);
  EXPECT_TRUE(a->fingers[0].moves);
  EXPECT_FALSE(a->fingers[1].moves);
  EXPECT_EQ(a->fingers[1].from.object, "Lever");
  EXPECT_TRUE(a->cancel);
  // Blank and comment lines count as success but give no action. On the first pass a still holds
  // the touches action from above, so the check that it is empty also proves the parser resets it.
  for (const char* skip : {"", "   ", "# a comment", "  # indented comment"}) {
    EXPECT_TRUE(parseInputLine(skip, 1, a, err));
    EXPECT_FALSE(a);
  }
}

TEST(InputScriptParser, BadLinesSayWhatIsWrong) {
  // Each message is a fragment looked up with find, so it may be just part of the full error. A
  // path of n points needs n - 1 frames: two points with "frames": 2 are refused. The last two
  // rows pair one point with "frames": 0, which meets that rule, so the "from" clash and the wrong
  // action are what gets reported.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"t": 1, "action": "tap", "at": [1, 2])", "line 4: not valid JSON"},
      {R"([1, 2])", "line 4: an action must be a JSON object"},
      {R"({"t": 1, "at": [1, 2]})", "missing \"action\""},
      {R"({"t": 1, "action": "tapp", "at": [1, 2]})", "unknown action \"tapp\""},
      {R"({"action": "tap", "at": [1, 2]})", "needs exactly one of \"t\" (seconds) and \"frame\""},
      {R"({"t": 1, "frame": 2, "action": "tap", "at": [1, 2]})", "needs exactly one of \"t\""},
      {R"({"t": -1, "action": "tap", "at": [1, 2]})", "\"t\" must not be negative"},
      {R"({"t": "soon", "action": "tap", "at": [1, 2]})", "\"t\" must be a number"},
      {R"({"frame": 0, "action": "tap", "at": [1, 2]})", "\"frame\" must be a whole number from 1"},
      {R"({"frame": 1.5, "action": "tap", "at": [1, 2]})", "\"frame\" must be a whole number from 1"},
      {R"({"t": 1, "action": "tap"})", "\"tap\" needs \"at\""},
      {R"({"t": 1, "action": "tap", "at": [1]})", "\"at\" must be [x, y] with two numbers"},
      {R"({"t": 1, "action": "tap", "at": ""})", "\"at\" names no object"},
      {R"({"t": 1, "action": "tap", "at": {"screen": [1, 2]}})", "\"at\" must be [x, y], {\"viewport\": [x, y]}"},
      {R"({"t": 1, "action": "tap", "at": [1, 2], "button": 0})", "\"tap\" takes no field \"button\""},
      {R"({"t": 1, "action": "click", "at": [1, 2], "button": 3})", "\"button\" must be 0, 1 or 2"},
      {R"({"t": 1, "action": "swipe", "from": [1, 2], "to": [3, 4]})", "\"swipe\" needs a \"duration\" or \"frames\""},
      {R"({"t": 1, "action": "swipe", "to": [3, 4], "duration": 1})", "\"swipe\" needs \"from\""},
      {R"({"t": 1, "action": "tap", "at": [1, 2], "duration": 1, "frames": 3})", "give \"duration\" or \"frames\", not both"},
      {R"({"t": 1, "action": "tap", "at": [1, 2], "duration": -1})", "\"duration\" must not be negative"},
      {R"({"t": 1, "action": "hold", "duration": 1})", "\"hold\" needs exactly one of \"key\" and \"button\""},
      {R"({"t": 1, "action": "hold", "key": "shift"})", "unknown key name \"shift\""},
      {R"({"t": 1, "action": "hold", "key": "f", "button": 0})", "exactly one of \"key\" and \"button\""},
      {R"({"t": 1, "action": "touches", "fingers": []})", "\"fingers\" must be a list"},
      {R"({"t": 1, "action": "touches", "fingers": [{"to": [1, 2]}]})", "each finger needs \"from\""},
      {R"({"t": 1, "action": "touches", "fingers": [{"from": [1, 2], "at": [1, 2]}]})", "a finger takes no field \"at\""},
      {R"({"t": 1, "action": "tap", "at": [1, 2], "finger": -2})", "\"finger\" must be a whole number from 0"},
      {R"({"t": 1, "action": "tap", "at": [1, 2], "cancel": 1})", "\"cancel\" must be true or false"},
      {R"({"frame": 1, "action": "swipe", "path": [[1, 2], [3, 4]], "frames": 2})", "\"frames\" one less than its points"},
      {R"({"frame": 1, "action": "swipe", "path": [[1, 2], [3, 4]]})", "\"frames\" one less than its points"},
      {R"({"frame": 1, "action": "swipe", "path": [], "frames": 0})", "\"path\" must be a list"},
      {R"({"frame": 1, "action": "swipe", "path": [[1, 2], [3]], "frames": 1})", "each point of \"path\""},
      {R"({"frame": 1, "action": "swipe", "path": [[1, 2]], "from": [1, 2], "frames": 0})", "\"path\" or \"from\""},
      {R"({"frame": 1, "action": "drag", "path": [[1, 2]], "frames": 0})", "\"drag\" takes no field \"path\""},
  };
  for (auto [line, msg] : cases) {
    SCOPED_TRACE(line);
    std::optional<InputAction> a;
    std::string err;
    // The line number given here, 4, must come back at the head of the message. A refused line
    // must also leave the action empty.
    EXPECT_FALSE(parseInputLine(line, 4, a, err));
    EXPECT_FALSE(a);
    EXPECT_NE(err.find(msg), std::string::npos) << err;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(err.rfind("line 4: ", 0), 0u) << err;
  }
}

TEST(InputScriptParser, WholeScriptKeepsGoodLinesAndReportsEveryBadOne) {
  std::vector<std::string> errors;
  auto actions = parseInputScript("# menu test\n"
                                  "{\"t\": 1, \"action\": \"tap\", \"at\": [1, 2]}\n"
                                  "{\"t\": 1, \"action\": \"tap\"}\n"
                                  "\n"
                                  "{\"t\": 2, \"action\": \"hold\", \"key\": \"f\"}\r\n"
                                  "nonsense",
                                  errors);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].line, 2);
  EXPECT_EQ(actions[1].line, 5);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("line 3: ", 0), 0u);
  EXPECT_EQ(errors[1].rfind("line 6: ", 0), 0u);

  // A file with a bad line gives no source at all.
  auto path = std::filesystem::temp_directory_path() / "cogmarch_input_script_test.jsonl";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before loadInputScript opens it.
  std::ofstream(path) << "{\"t\": 1, \"action\": \"tap\", \"at\": [1, 2]}\n{\"t\": 1}\n";
  Engine engine;
  errors.clear();
  EXPECT_EQ(loadInputScript(engine, path.string(), errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0u) << errors[0];
  std::filesystem::remove(path);
  errors.clear();
  EXPECT_EQ(loadInputScript(engine, "/nonexistent/script.jsonl", errors), nullptr);
  // The vector was cleared above, so entry 0 belongs to the unreadable path; at() throws if no
  // error was reported instead of reading past the end.
  EXPECT_NE(errors.at(0).find("cannot read"), std::string::npos);
}

// ---- playing a script --------------------------------------------------------------------

struct FixedQueries : Input::SceneQueries {
  // No object is ever under the pointer here; the script tests need only the projection below.
  ObjectRef pick(Vec2) override { return {}; }
  // The name picks the outcome: a point on the screen, a point outside it, or no point at all for
  // other names such as "Hidden". The last two lead to different warnings.
  std::optional<Vec2> screenPointOf(const SceneObject& o) override {
    if (o.name() == "Lever") return Vec2(700, 100);
    if (o.name() == "Underfoot") return Vec2(400, -300);  // in front, but below the 800 x 600 screen
    return std::nullopt;
  }
};

// The screen size is fixed because expected positions depend on it: viewport (0.5, 0.5) becomes
// pixel (400, 300), and GUI heights are subtracted from 600.
struct ScriptFixture : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    return c;
  }()};
  // Members are initialised in declaration order, so this must stay below engine, which
  // installInput needs fully built.
  Input& input = installInput(engine);

  void play(const std::string& script) {
    std::vector<std::string> errors;
    auto actions = parseInputScript(script, errors);
    // A failed ASSERT returns from play only, so the calling test carries on with no scripted
    // source set.
    ASSERT_TRUE(errors.empty()) << errors[0];
    input.setSceneQueries(std::make_unique<FixedQueries>());
    input.setSource(makeScriptedSource(engine, std::move(actions)));
  }
  // One frame of 0.1 s; returns a short description of touch 0 or "-".
  std::string touch0() {
    // Each call advances the engine, so the calls in a test must be counted as frames: the third
    // call reports the frame ending at 0.3 s.
    engine.runFrame(0.1f);
    if (input.touchCount() == 0) return "-";
    // This indexes the list of current touches, not finger ids, so a lone finger with id 3 is
    // still found at 0.
    const Touch& t = input.touch(0);
    return std::string(touchPhaseName(t.phase)) + "@" + std::to_string(int(t.position.x)) + "," +
           std::to_string(int(t.position.y));
  }
};

TEST_F(ScriptFixture, TapIsDownForOneFrameThenUp) {
  play(R"({"t": 0.25, "action": "tap", "at": [10, 20]})");
  // Frames end at 0.1, 0.2, 0.3 ...: the tap starts in the third.
  EXPECT_EQ(touch0(), "-");
  EXPECT_EQ(touch0(), "-");
  EXPECT_EQ(touch0(), "Began@10,20");
  // The finger also drives the pointer, so a tap shows up as button 0 going down and, one frame
  // later, up.
  EXPECT_TRUE(input.pointerButtonDown(0));
  EXPECT_TRUE(input.touchSupported());
  // A lifted finger stays listed for one frame as Ended, at its last position, before the list
  // empties.
  EXPECT_EQ(touch0(), "Ended@10,20");
  EXPECT_TRUE(input.pointerButtonUp(0));
  EXPECT_EQ(touch0(), "-");
}

TEST_F(ScriptFixture, SwipeReachesItsEndBeforeLifting) {
  // Four frames of movement mean five positions: the start in frame 2, then steps of (100, 75) up
  // to (400, 300) in frame 6. The lift takes a frame of its own, the seventh, so the end point is
  // seen as Moved first.
  play(R"({"frame": 2, "action": "swipe", "from": [0, 0], "to": {"viewport": [0.5, 0.5]}, "frames": 4})");
  std::vector<std::string> seen;
  for (int i = 0; i < 8; ++i) seen.push_back(touch0());
  EXPECT_EQ(seen, (std::vector<std::string>{"-", "Began@0,0", "Moved@100,75", "Moved@200,150", "Moved@300,225",
                                            "Moved@400,300", "Ended@400,300", "-"}));
}

TEST_F(ScriptFixture, SwipeAlongAPathVisitsEachPointInTurn) {
  // With frames one less than the points, each frame lands exactly on the next point: four points
  // fill frames 2 to 5, and frame 6 lifts the finger.
  play(R"({"frame": 2, "action": "swipe", "finger": 3, "path": [[10, 10], [40, 10], [40, 70], [5, 5]], "frames": 3})");
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) seen.push_back(touch0());
  EXPECT_EQ(seen, (std::vector<std::string>{"-", "Began@10,10", "Moved@40,10", "Moved@40,70", "Moved@5,5", "Ended@5,5", "-"}));
}

TEST_F(ScriptFixture, HoldKeyAndButtonForTheirDuration) {
  // The three actions overlap, which shows that a running hold does not block later lines.
  play(R"({"t": 0, "action": "hold", "key": "g", "duration": 0.25}
{"t": 0, "action": "move", "to": {"gui": [100, 100]}}
{"t": 0.15, "action": "hold", "button": 2, "duration": 0})");
  std::string keys, buttons;
  for (int i = 0; i < 6; ++i) {
    engine.runFrame(0.1f);
    // Edges are tested before the held state, so 'h' means held without having changed in this
    // frame. A key that went down and up within one frame would print 'D'.
    keys += input.keyDown("g") ? 'D' : input.keyUp("g") ? 'U' : input.key("g") ? 'h' : '.';
    buttons += input.pointerButtonDown(2) ? 'D' : input.pointerButtonUp(2) ? 'U' : input.pointerButton(2) ? 'h' : '.';
  }
  // Held from 0.1 through 0.3 (the first frame at or past its 0.25 s), up at 0.4.
  EXPECT_EQ(keys, "DhhU..");
  // The hold due at 0.15 s starts in the frame ending at 0.2 s. Even with a duration of 0 it is
  // down for that frame and goes up in the next.
  EXPECT_EQ(buttons, ".DU...");
  EXPECT_TRUE(input.pointerPresent());
  // Holds and moves act as a mouse, so unlike a tap they give a pointer without reporting touch
  // support.
  EXPECT_FALSE(input.touchSupported());
  EXPECT_EQ(input.pointerPosition(), Vec2(100, 500));  // GUI y 100 from the top of 600
}

TEST_F(ScriptFixture, NamedObjectsAreProjectedAndUnknownOnesSkipped) {
  engine.createObject("Lever");
  engine.createObject("Hidden");
  engine.createObject("Underfoot");
  // Capturing starts before play and before the frame, so a warning logged during either is
  // caught.
  LogCapture log(engine.log());
  play(R"({"t": 0, "action": "click", "at": "Lever"}
{"t": 0, "action": "tap", "at": "Nobody"}
{"t": 0, "action": "tap", "at": "Hidden"}
{"t": 0, "action": "tap", "at": "Underfoot"})");
  engine.runFrame(0.1f);
  EXPECT_EQ(input.pointerPosition(), Vec2(700, 100));
  EXPECT_TRUE(input.pointerButtonDown(0));
  EXPECT_EQ(input.touchCount(), 0) << "no finger lands on an object that is not on the screen";
  // The number in each warning is the action's line in the script, which leads back to the entry
  // that was skipped.
  EXPECT_TRUE(log.contains(LogLevel::Warning, "input script line 2: no active object named \"Nobody\""));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "input script line 3: \"Hidden\" is not in front of the main camera"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "input script line 4: \"Underfoot\" is off the screen, at (400, -300)"));
}

TEST_F(ScriptFixture, MultiTouchGetsDistinctFingersAndCanCancel) {
  // The tap lasts 0.35 s, so it is still down in all three frames run here and keeps finger 0
  // taken. The two other fingers must get ids 1 and 2.
  play(R"({"t": 0, "action": "tap", "at": [5, 5], "duration": 0.35}
{"t": 0, "action": "touches", "frames": 1, "cancel": true, "fingers": [{"from": [100, 100], "to": [110, 100]}, {"from": "Lever"}]})");
  // The object is created only after the script was parsed and set, so "Lever" has to be looked up
  // when its action plays.
  engine.createObject("Lever");
  engine.runFrame(0.1f);
  ASSERT_EQ(input.touchCount(), 3);
  EXPECT_EQ(input.touch(0).fingerId, 0);
  EXPECT_EQ(input.touch(1).fingerId, 1);
  EXPECT_EQ(input.touch(2).fingerId, 2);
  EXPECT_EQ(input.touch(2).position, Vec2(700, 100));
  engine.runFrame(0.1f);
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(1).position, Vec2(110, 100));
  // The move of one frame ended in the second frame, so the third cancels both of its fingers.
  // Canceled touches are still listed in that frame, hence the count of 3.
  engine.runFrame(0.1f);
  ASSERT_EQ(input.touchCount(), 3);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Canceled);
  EXPECT_EQ(input.touch(2).phase, TouchPhase::Canceled);
}

TEST_F(ScriptFixture, ScriptTimeIsRealTimeSoPausedGamesStillGetInput) {
  // At scale 0 game time stands still, so a script running on it would never reach 0.15 s. On real
  // time the tap lands in the second frame, which ends at 0.2 s.
  engine.time().timeScale = 0;
  play(R"({"t": 0.15, "action": "tap", "at": [10, 10]})");
  EXPECT_EQ(touch0(), "-");
  EXPECT_EQ(touch0(), "Began@10,10");
}

}  // namespace
}  // namespace platform
