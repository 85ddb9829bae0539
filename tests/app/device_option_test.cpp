// The built game run with --device descriptions: the camera effects give up on a device
// without image effects or below their shader level, keep running on a capable one, and a
// bad description stops the run with a message naming the file (exit 2).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Writes a device description to a file, starts the game with it and judges the exit code and the
// output, and for good descriptions also a snapshot of the scene. The fixture gives each test its
// own folder, which holds both the descriptions and the snapshot that runWith reads back.
// cameraEffect then finds one effect on the Main Camera; it returns a pointer into the snapshot,
// so the snapshot must outlive it, or null when the effect is not there.
const Json* cameraEffect(const Json& dump, const std::string& type) {
  for (auto& o : dump["objects"])
    if (o.value("name", "") == "Main Camera")
      for (auto& c : o["components"])
        if (c.value("type", "") == type) return &c;
  return nullptr;
}

struct DeviceOption : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id and test name keep runs going on at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("cogmarch-device-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game is given the path.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // The atmosphere demo for a second with that device; the dump at 0.5 s.
  Json runWith(const std::string& devicePath, testing_support::GameRun& run) {
    fs::remove(dir / "dump-0.json");  // a run that writes none must not read an earlier one's
    run = testing_support::runGame("--scene atmosphere_demo --seconds 1 --dump-at 0.5 --out \"" + dir.string() +
                                   "\" --device \"" + devicePath + "\"");
    std::ifstream in(dir / "dump-0.json");
    // Null, not an empty object, marks a missing dump, so the caller's is_object check catches it.
    return in ? Json::parse(in) : Json();
  }
};

TEST_F(DeviceOption, CameraEffectsRunOnlyWhereTheDescribedDeviceCanRunThem) {
  struct Case {
    const char* file;
    const char* text;
    bool effectsOn;
  };
  // old.json sets nothing but a shader level, 20 against the capable device's 30, so that alone
  // must turn the effects off.
  const Case cases[] = {
      {"no-effects.json", R"({"imageEffects": false, "platform": "android"})", false},
      {"capable.json", R"({"imageEffects": true, "renderTextures": true, "shaderLevel": 30})", true},
      {"old.json", R"({"shaderLevel": 20})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::GameRun run;
    Json dump = runWith(write(c.file, c.text), run);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(dump.is_object()) << run.output;
    for (const char* type : {"ColoredNoise", "MobileBloom"}) {
      const Json* fx = cameraEffect(dump, type);
      // Stops here on a missing effect, as the next line dereferences the pointer.
      ASSERT_TRUE(fx) << type;
      EXPECT_EQ((*fx)["enabled"].get<bool>(), c.effectsOn) << type;
    }
  }
}

TEST_F(DeviceOption, ABadDescriptionStopsTheRunNamingTheFile) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"{not json", "not valid JSON"},
      {R"({"imageEffects": "no"})", "imageEffects: expected true or false"},
      {R"({"platform": "toaster"})", "unknown platform \"toaster\""},
      {R"({"colour": 1})", "unknown entry \"colour\""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The files run from bad-1.json to bad-4.json, so a path found in the output belongs to this
    // case.
    std::string path = write("bad-" + std::to_string(++n) + ".json", c.text);
    auto run = testing_support::runGame("--scene atmosphere_demo --frames 1 --device \"" + path + "\"");
    EXPECT_EQ(run.exitCode, 2) << c.text << "\n" << run.output;
    EXPECT_NE(run.output.find(path), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
  }
  auto missing = testing_support::runGame("--frames 1 --device \"" + (dir / "absent.json").string() + "\"");
  EXPECT_EQ(missing.exitCode, 2) << missing.output;
  EXPECT_NE(missing.output.find("cannot be read"), std::string::npos) << missing.output;
  auto noValue = testing_support::runGame("--device");
  EXPECT_EQ(noValue.exitCode, 2) << noValue.output;
}

}  // namespace
