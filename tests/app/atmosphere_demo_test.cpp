// The built game, headless, walking the atmosphere demo from its input script: out of the
// rainy yard, past the flickering lamp and into the shed with its fan. The dumps show the
// live mood values easing towards the shed, the rain switched off on the way in, the lamp
// blinking and the fan turning.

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
  if (object)
    for (auto& c : (*object)["components"])
      if (c.value("type", "") == type) return &c;
  return nullptr;
}

struct AtmosphereDemo : ::testing::Test {
  static inline testing_support::GameRun run;
  static inline std::vector<Json> dumps;  // at 1 s (yard), 9.5 s (in the shed)
  static void SetUpTestSuite() {
    fs::path out = fs::temp_directory_path() / ("cogmarch-atmos-" + std::to_string(::getpid()));
    fs::create_directories(out);
    std::string content = COGMARCH_CONTENT_DIR;
    run = testing_support::runGame("--scene atmosphere_demo --seconds 10 --input " + content +
                                   "/input/atmosphere_demo.jsonl --dump-at 1 --dump-at 9.5 --out " + out.string());
    for (int i = 0; i < 2; ++i) {
      std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
      if (in) dumps.push_back(Json::parse(in));
    }
    fs::remove_all(out);
  }
};

TEST_F(AtmosphereDemo, WalkingIntoTheShedEasesTheMoodAndStopsTheRain) {
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(dumps.size(), 2u) << run.output;
  EXPECT_FALSE(run.logged("Disabled moodbox")) << run.output;
  const Json& yard = dumps[0];
  const Json& shed = dumps[1];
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
  ASSERT_EQ(dumps.size(), 2u) << run.output;
  auto fanAngle = [](const Json& d) { return (*findObject(d, "Fan"))["rotation"].dump(); };
  EXPECT_NE(fanAngle(dumps[0]), fanAngle(dumps[1]));
  const Json* light = findComponent(findObject(dumps[1], "ShedLamp"), "Light");
  ASSERT_TRUE(light);
  float intensity = (*light)["fields"]["intensity"].get<float>();
  EXPECT_GE(intensity, 0.4f);
  EXPECT_LE(intensity, 1.2f);
  EXPECT_NE(intensity, 1.2f) << "the flicker has set its own brightness";
}

}  // namespace
