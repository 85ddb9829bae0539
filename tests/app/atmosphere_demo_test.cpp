// The built game, headless, walking the atmosphere demo from its input script: out of the
// rainy yard with its mirroring puddle, past the flickering lamp and the terminal it hacks
// on the way, into the shed with its fan. The dumps show the live mood values easing towards the shed, the rain
// switched off on the way in, the terminal's progress, the lamp blinking and the fan
// turning. A second run of the same level at the lowest quality step plays it as its text
// tour instead.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
  if (object)
    for (auto& c : (*object)["components"])
      if (c.value("type", "") == type) return &c;
  return nullptr;
}

struct AtmosphereDemo : ::testing::Test {
  static inline testing_support::GameRun run;
  static inline std::vector<Json> dumps;  // at 1 s (yard), 5.1 s (at the terminal), 9.5 s (in the shed)
  static void SetUpTestSuite() {
    fs::path out = fs::temp_directory_path() / ("cogmarch-atmos-" + std::to_string(::getpid()));
    fs::create_directories(out);
    std::string content = COGMARCH_CONTENT_DIR;
    run = testing_support::runGame("--scene atmosphere_demo --seconds 10 --input " + content +
                                   "/input/atmosphere_demo.jsonl --dump-at 1 --dump-at 5.1 --dump-at 9.5 --out " + out.string());
    for (int i = 0; i < 3; ++i) {
      std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
      if (in) dumps.push_back(Json::parse(in));
    }
    fs::remove_all(out);
  }
};

TEST_F(AtmosphereDemo, WalkingIntoTheShedEasesTheMoodAndStopsTheRain) {
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(dumps.size(), 3u) << run.output;
  EXPECT_FALSE(run.logged("Disabled moodbox")) << run.output;
  EXPECT_TRUE(run.logged("created internal reflection camera")) << "the puddle in the yard mirrors it";
  const Json& yard = dumps[0];
  const Json& shed = dumps[2];
  EXPECT_EQ(yard["shared"]["MoodBoxManager"]["current"]["object"], "Moods/Yard");
  EXPECT_EQ(shed["shared"]["MoodBoxManager"]["current"]["object"], "Moods/Shed");
  auto live = [](const Json& d) { return (*findComponent(findObject(d, "Moods"), "MoodBoxManager"))["fields"]["currentData"]; };
  EXPECT_TRUE(live(yard)["outside"].get<bool>());
  EXPECT_FALSE(live(shed)["outside"].get<bool>());
  float noise = live(shed)["noiseAmount"].get<float>();
  EXPECT_GT(noise, 0.2f);
  EXPECT_LT(noise, 0.5f) << "still easing towards the shed";
  for (const char* rain : {"Rain", "Splashes"}) {
    ASSERT_TRUE(findObject(yard, rain));
    EXPECT_TRUE((*findObject(yard, rain))["active"].get<bool>()) << rain << " in the yard";
    ASSERT_TRUE(findObject(shed, rain));
    EXPECT_FALSE((*findObject(shed, rain))["active"].get<bool>()) << rain << " switched off inside";
  }
  auto noiseFx = findComponent(findObject(shed, "Main Camera"), "ColoredNoise");
  ASSERT_TRUE(noiseFx);
  EXPECT_FLOAT_EQ((*noiseFx)["fields"]["localNoiseAmount"].get<float>(), noise);
}

TEST_F(AtmosphereDemo, TheLampFlickersAndTheFanTurns) {
  ASSERT_EQ(dumps.size(), 3u) << run.output;
  auto fanAngle = [](const Json& d) { return (*findObject(d, "Fan"))["rotation"].dump(); };
  EXPECT_NE(fanAngle(dumps[0]), fanAngle(dumps[2]));
  const Json* light = findComponent(findObject(dumps[2], "ShedLamp"), "Light");
  ASSERT_TRUE(light);
  float intensity = (*light)["fields"]["intensity"].get<float>();
  EXPECT_GE(intensity, 0.4f);
  EXPECT_LE(intensity, 1.2f);
  EXPECT_NE(intensity, 1.2f) << "the flicker has set its own brightness";
}

TEST_F(AtmosphereDemo, StandingAtTheTerminalHacksItAndItsProgressBarFollows) {
  ASSERT_EQ(dumps.size(), 3u) << run.output;
  auto health = [](const Json& d) { return (*findComponent(findObject(d, "Terminal"), "Health"))["fields"]["health"].get<float>(); };
  // The progress clip grows the bar from its left end: its middle moves 0.2225 m (half
  // of the screen's 0.445-unit travel, the screen being 0.5 m wide) from start to end.
  auto barAt = [](const Json& d) {
    const Json& p = (*findObject(d, "HackProgress"))["position"];
    return std::array<float, 3>{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  };
  const auto start = barAt(dumps[0]);
  auto moved = [&](const Json& d) {
    auto p = barAt(d);
    return std::hypot(p[0] - start[0], p[1] - start[1], p[2] - start[2]);
  };
  EXPECT_FLOAT_EQ(health(dumps[0]), 0.8f) << "untouched before the player gets there";
  const float midway = health(dumps[1]);
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 0.8f) << "draining while the player stands in its volume";
  EXPECT_NEAR(moved(dumps[1]), 0.2225f * (1.0f - midway / 0.8f), 0.01f) << "the bar shows how far the hack has come";
  EXPECT_FLOAT_EQ(health(dumps[2]), 0.0f) << "hacked on the way past";
  EXPECT_NEAR(moved(dumps[2]), 0.2225f, 0.01f) << "the bar stands at its end";
  const Json* hack = findComponent(findObject(dumps[2], "Terminal"), "TerminalHack");
  ASSERT_TRUE(hack);
  EXPECT_FALSE((*hack)["enabled"].get<bool>()) << "switched off once hacked";
}

// The same level and script at the lowest quality step, from a copy of the content.
struct AtmosphereTour : ::testing::Test {
  static inline testing_support::GameRun run;
  static inline std::vector<Json> dumps;  // at 1 s (the yard's page), 2 s (the shed's)
  static void SetUpTestSuite() {
    fs::path root = fs::temp_directory_path() / ("cogmarch-tour-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "out");
    fs::copy(COGMARCH_CONTENT_DIR, root / "content", fs::copy_options::recursive);
    fs::path scene = root / "content" / "scenes" / "atmosphere_demo.json";
    std::string text;
    {
      std::ifstream in(scene);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string from = "\"currentQuality\": \"Highest\"";
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "\"currentQuality\": \"Lowest\"");
    std::ofstream(scene) << text;
    run = testing_support::runGame("--content \"" + (root / "content").string() + "\" --scene atmosphere_demo --seconds 2.5 --input \"" +
                                   (root / "content" / "input" / "atmosphere_demo.jsonl").string() +
                                   "\" --dump-at 1 --dump-at 2 --out \"" + (root / "out").string() + "\"");
    for (int i = 0; i < 2; ++i) {
      std::ifstream in(root / "out" / ("dump-" + std::to_string(i) + ".json"));
      if (in) dumps.push_back(Json::parse(in));
    }
    fs::remove_all(root);
  }
};

TEST_F(AtmosphereTour, TheLowestStepShowsTheLevelAsItsTextTourAndTapsWalkIt) {
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(dumps.size(), 2u) << run.output;
  auto page = [](const Json& d) {
    const Json* t = findComponent(findObject(d, "TextAdventure"), "ScreenText");
    return t ? (*t)["fields"]["text"].get<std::string>() : std::string();
  };
  const Json* manager = findComponent(findObject(dumps[0], "TextAdventure"), "TextAdventureManager");
  ASSERT_TRUE(manager);
  EXPECT_TRUE((*manager)["enabled"].get<bool>());
  EXPECT_EQ(page(dumps[0]), "Cogmarch \n \nA yard under rain.") << "the first tap finished the typing";
  EXPECT_EQ(page(dumps[1]).rfind("Cogmarch \n \nA shed", 0), 0u) << "the second moved on: " << page(dumps[1]);
  const Json* player = findObject(dumps[1], "Player");
  ASSERT_TRUE(player);
  EXPECT_NEAR((*player)["position"][2].get<float>(), 18.0f, 0.01f) << "beamed into the shed's box; the held key moves nothing";
  const Json* camera = findComponent(findObject(dumps[1], "Main Camera"), "Camera");
  ASSERT_TRUE(camera);
  EXPECT_EQ((*camera)["fields"]["cullingMask"].get<long long>(), 1LL << 11) << "only the tour's layer is drawn";
  for (const char* marker : {"Left Arrow", "Right Arrow"}) EXPECT_TRUE(findObject(dumps[1], marker)) << marker;
}

}  // namespace
