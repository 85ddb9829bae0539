// A thumb pushed onto a stick and held there: swipes and multi-touches with "stay" keep
// their fingers down, still, at the end of the move.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"

using namespace platform;

namespace {

TEST(HeldTouchScript, StayIsReadOnFingerMovesOnlyAndMustNotBeNegative) {
  std::vector<std::string> errors;
  auto actions = parseInputScript(
      R"({"t": 0, "action": "swipe", "from": [1, 2], "to": [3, 4], "duration": 0.5, "stay": 2.5}
{"t": 0, "action": "touches", "frames": 3, "stay": 1, "fingers": [{"from": [1, 2], "to": [3, 4]}]}
{"t": 0, "action": "swipe", "from": [1, 2], "to": [3, 4], "duration": 0.5})",
      errors);
  ASSERT_TRUE(errors.empty()) << errors[0];
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].stay, 2.5);
  EXPECT_EQ(actions[1].stay, 1.0);
  EXPECT_EQ(actions[2].stay, 0.0);

  struct Bad {
    const char* line;
    const char* error;
  };
  for (const Bad& bad : {
           Bad{R"({"t": 0, "action": "tap", "at": [1, 2], "stay": 1})", "\"tap\" takes no field \"stay\""},
           Bad{R"({"t": 0, "action": "hold", "key": "w", "duration": 1, "stay": 1})", "\"hold\" takes no field \"stay\""},
           Bad{R"({"t": 0, "action": "swipe", "from": [1, 2], "to": [3, 4], "duration": 1, "stay": -1})",
               "\"stay\" must not be negative"},
           Bad{R"({"t": 0, "action": "swipe", "from": [1, 2], "to": [3, 4], "duration": 1, "stay": "long"})",
               "\"stay\" must be a number"},
       }) {
    std::optional<InputAction> a;
    std::string error;
    EXPECT_FALSE(parseInputLine(bad.line, 7, a, error)) << bad.line;
    EXPECT_EQ(error, std::string("line 7: ") + bad.error);
  }
}

struct HeldTouchPlay : ::testing::Test {
  Engine engine;
  Input& input = installInput(engine);
  void play(const std::string& script) {
    std::vector<std::string> errors;
    auto actions = parseInputScript(script, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    input.setSource(makeScriptedSource(engine, std::move(actions)));
  }
  // The phases and positions of the fingers, one frame of 0.1 s.
  std::string fingers() {
    engine.runFrame(0.1f);
    std::string out;
    for (const Touch& t : input.touches()) {
      if (!out.empty()) out += ' ';
      out.append(touchPhaseName(t.phase)).append("@").append(std::to_string(int(t.position.x)));
    }
    return out.empty() ? "-" : out;
  }
};

TEST_F(HeldTouchPlay, ASwipeWithStayHoldsStillAtItsEndThenLifts) {
  play(R"({"t": 0.05, "action": "swipe", "from": [100, 50], "to": [300, 50], "duration": 0.2, "stay": 0.25})");
  std::vector<std::string> seen;
  for (int i = 0; i < 8; ++i) seen.push_back(fingers());
  // Lands at its start in the first frame after 0.05 s, however late that frame comes (the
  // landing moves nothing, so a later point would lose that stretch of the swipe); moves to
  // 0.25 s (seen at its end in the frame of 0.3 s), then stays 0.25 s.
  EXPECT_EQ(seen, (std::vector<std::string>{"Began@100", "Moved@250", "Moved@300", "Stationary@300", "Stationary@300",
                                            "Ended@300", "-", "-"}));
}

TEST_F(HeldTouchPlay, HeldFingersOfAMultiTouchStayWhileAnotherFingerComesAndGoes) {
  play(R"({"t": 0, "action": "touches", "frames": 1, "stay": 0.35, "fingers": [{"from": [10, 5], "to": [40, 5]}, {"from": [600, 5]}]}
{"t": 0.25, "action": "tap", "at": [900, 5]})");
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) seen.push_back(fingers());
  EXPECT_EQ(seen, (std::vector<std::string>{"Began@10 Began@600", "Moved@40 Stationary@600",
                                            "Stationary@40 Stationary@600 Began@900",
                                            "Stationary@40 Stationary@600 Ended@900", "Stationary@40 Stationary@600",
                                            "Ended@40 Ended@600", "-"}));
}

}  // namespace
