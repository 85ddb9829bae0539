// The built game, headless, playing the lock demo from its touch script: the safe is opened
// and aborted, opened again and cracked by ear, then the bomb is opened and its win wire
// cut; both containers deliver their activations and give the player back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const Json* findObject(const Json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o.value("name", "") == name) return &o;
  return nullptr;
}
const Json* findComponent(const Json* object, const std::string& type) {
  if (!object) return nullptr;
  for (auto& c : (*object)["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}
// A component's value by name, settable field or state.
Json valueOf(const Json* component, const std::string& name) {
  if (!component) return Json();
  if (component->contains("fields") && (*component)["fields"].contains(name)) return (*component)["fields"][name];
  if (component->contains("state") && (*component)["state"].contains(name)) return (*component)["state"][name];
  return Json();
}

struct LockDemo : ::testing::Test {
  static inline testing_support::GameRun run;
  static inline std::vector<Json> dumps;
  // Moments of the script: the safe aborted, listening at the spot, the bomb shown, the end.
  static constexpr double kDumps[] = {1.25, 5.2, 8.5, 12.4};
  static void SetUpTestSuite() {
    fs::path out = fs::temp_directory_path() / ("cogmarch-locks-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string script = (fs::path(COGMARCH_CONTENT_DIR) / "input" / "lock_demo.jsonl").string();
    std::string args = "--scene lock_demo --seed 12345 --input \"" + script + "\" --seconds 12.5 --out \"" +
                       out.string() + "\"";
    for (double t : kDumps) args += " --dump-at " + std::to_string(t);
    run = testing_support::runGame(args);
    dumps.clear();  // a repeated run starts afresh
    for (size_t i = 0; i < std::size(kDumps); ++i) {
      std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
      dumps.push_back(in ? Json::parse(in) : Json::object());
    }
    fs::remove_all(out);
  }
  // Game times of the log lines containing `text`.
  static std::vector<double> timesOf(const std::string& text) {
    std::vector<double> out;
    for (auto& e : run.events)
      if (e.value("kind", "") == "log" && e.value("text", "").find(text) != std::string::npos)
        out.push_back(e.value("time", 0.0));
    return out;
  }
};

TEST_F(LockDemo, RunsCleanly) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.texts("scene"), std::vector<std::string>{"lock_demo"});
  for (auto& e : run.events)
    if (e.value("kind", "") == "log") {
      EXPECT_EQ(e.value("level", ""), "log") << e.value("text", "");
    }
}

TEST_F(LockDemo, EveryDumpHoldsTheProgramWideValuesThoughNoOverlayIsInTheScene) {
  for (const Json& dump : dumps) {
    ASSERT_TRUE(dump.contains("shared"));
    const Json& fade = dump["shared"]["FadeInOut"];
    EXPECT_EQ(fade["fadeDir"], -1);
    EXPECT_EQ(fade["fadeSpeed"], 0.5);
    EXPECT_EQ(fade["alpha"], 1.0) << "nothing in this scene moves the opacity";
    EXPECT_EQ(dump["shared"]["QualityManager"]["quality"], "Highest");
    EXPECT_EQ(dump["shared"]["ArtefactCounter"]["mainCount"], 5);
  }
}

TEST_F(LockDemo, EachOpeningStartsAFreshLockAndAnAbortedSafeStaysLocked) {
  const auto starts = timesOf("android");
  ASSERT_EQ(starts.size(), 3u) << "safe, safe again, bomb";
  EXPECT_NEAR(starts[0], 0.5, 0.05);
  EXPECT_NEAR(starts[1], 1.5, 0.05);
  EXPECT_NEAR(starts[2], 8.0, 0.05);

  const Json& aborted = dumps[0];
  EXPECT_EQ(findObject(aborted, "DemoSafe(Clone)"), nullptr) << "gone after the abort";
  EXPECT_TRUE((*findObject(aborted, "Player"))["active"].get<bool>());
  const Json* box = findComponent(findObject(aborted, "SafeBox"), "LockContainer");
  EXPECT_TRUE(valueOf(box, "locked").get<bool>());
  EXPECT_EQ(valueOf(box, "activations").get<int>(), 0);
}

TEST_F(LockDemo, TheSafeIsCrackedByEarAndOpensItsContainer) {
  // Halfway: two numbers found, the stethoscope resting on the spot, the clicks loud.
  const Json& listening = dumps[1];
  const Json* safe = findObject(listening, "DemoSafe(Clone)");
  ASSERT_NE(safe, nullptr);
  const Json* lock = findComponent(safe, "SafeDialLock");
  EXPECT_EQ(valueOf(lock, "sequenceIndex").get<int>(), 2);
  EXPECT_EQ(valueOf(lock, "lockState").get<int>(), 1);
  EXPECT_TRUE(valueOf(lock, "touchStethoscope").get<bool>());
  EXPECT_GT(valueOf(findComponent(safe, "AudioSource"), "volume").get<float>(), 0.9f);
  const Json spot = valueOf(lock, "hotspot");
  const Json at = (*findObject(listening, "Stethoscope"))["position"];
  float d2 = 0;
  for (int i = 0; i < 3; ++i) d2 += (spot[i].get<float>() - at[i].get<float>()) * (spot[i].get<float>() - at[i].get<float>());
  EXPECT_LT(std::sqrt(d2), 0.05f) << "listening at the spot";
  EXPECT_FALSE((*findObject(listening, "Player"))["active"].get<bool>());

  // The container's activation creates the effect, which writes its line, one second
  // after the last click (about 6.4 s into the run).
  const auto opened = timesOf("safe opened");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NEAR(opened[0], 7.4, 0.1);
  const Json* box = findComponent(findObject(dumps[3], "SafeBox"), "LockContainer");
  EXPECT_FALSE(valueOf(box, "locked").get<bool>());
  EXPECT_EQ(valueOf(box, "activations").get<int>(), 1);
  EXPECT_TRUE(box->value("enabled", false));
}

TEST_F(LockDemo, TheBombIsDefusedByCuttingItsWinWire) {
  const Json& shown = dumps[2];
  const Json* win = findObject(shown, "winWire");
  ASSERT_NE(win, nullptr);
  // The script holds the wire nearest the back of the bomb; another seed deals differently.
  EXPECT_NEAR(valueOf(findComponent(win, "SphereCollider"), "center")[2].get<float>(), 0.3f, 1e-4f)
      << "the seed no longer deals the win wire to the wire the script cuts";
  EXPECT_NE(findObject(shown, "failWire"), nullptr);
  EXPECT_NE(findObject(shown, "timerWire"), nullptr);
  const std::string display = valueOf(findComponent(findObject(shown, "Countdown"), "TextMesh"), "text");
  EXPECT_EQ(display, "01:38:4") << "99 s less the half second (and a frame) it has been shown";

  const auto defused = timesOf("bomb defused");
  ASSERT_EQ(defused.size(), 1u);
  EXPECT_NEAR(defused[0], 8.6 + 1.0 + 2.0, 0.1) << "a second of cutting, two seconds of the unlock sound";
  EXPECT_TRUE(timesOf("bomb exploded").empty());

  const Json& end = dumps[3];
  EXPECT_EQ(findObject(end, "BombWireLock(Clone)"), nullptr);
  EXPECT_TRUE((*findObject(end, "Player"))["active"].get<bool>());
  const Json* crate = findComponent(findObject(end, "BombCrate"), "LockContainer");
  EXPECT_FALSE(valueOf(crate, "locked").get<bool>());
  EXPECT_NE(findObject(end, "BombDefusedNote(Clone)"), nullptr) << "the effect lives two seconds";
  EXPECT_EQ(findObject(end, "SafeOpenedNote(Clone)"), nullptr) << "and then goes";
}

}  // namespace
