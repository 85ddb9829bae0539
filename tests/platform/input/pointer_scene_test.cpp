// Pointer events through the real main camera and physics world, driven by an input script.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_store.h"

namespace platform {
namespace {

class PressLog : public Component {
public:
  static constexpr const char* kTypeName = "PressLog";
  static void reflect(TypeBuilder<PressLog>&) {}
  std::vector<std::string>* out = nullptr;
  void put(const char* what) { out->push_back(object().name() + "." + what + "@" + std::to_string(engine().time().frameCount)); }
  void onPointerDown() override { put("down"); }
  void onPointerUp() override { put("up"); }
  void onPointerClick() override { put("click"); }
};

struct SceneFixture : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    return c;
  }()};
  Input& input = installInput(engine);
  std::vector<std::string> events;

  SceneFixture() {
    installPhysics(engine);
    // A camera 10 m back, looking along +z at the menu.
    SceneObject* cam = engine.createObject("Main Camera");
    cam->setPosition({0, 0, -10});
    cam->addComponent<Camera>()->isMain = true;
  }
  SceneObject* button(const std::string& name, Vec3 at, bool trigger, int layer = 0) {
    SceneObject* o = engine.createObject(name);
    o->setPosition(at);
    o->setLayer(layer);
    auto* box = o->addComponent<BoxCollider>();
    box->setTrigger(trigger);
    o->addComponent<PressLog>()->out = &events;
    return o;
  }
  void play(const std::string& script) {
    std::vector<std::string> errors;
    auto actions = parseInputScript(script, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    input.setSource(makeScriptedSource(engine, std::move(actions)));
  }
};

TEST_F(SceneFixture, ScriptedTapOnANamedObjectPressesAndReleasesIt) {
  button("Play", {-2, 0, 0}, /*trigger=*/true);  // menu buttons are often trigger volumes
  button("Quit", {2, 0, 0}, false);
  play(R"({"frame": 3, "action": "tap", "at": "Play"}
{"frame": 6, "action": "tap", "at": "Quit", "frames": 2})");
  engine.runFrames(10);
  EXPECT_EQ(events, (std::vector<std::string>{"Play.down@3", "Play.up@4", "Play.click@4", "Quit.down@6", "Quit.up@9",
                                              "Quit.click@9"}));
}

TEST_F(SceneFixture, ScriptedMouseClickAndDragOff) {
  button("Quit", {2, 0, 0}, false);
  // The second press slides off before the release: released, not clicked.
  play(R"({"frame": 2, "action": "click", "at": "Quit"}
{"frame": 5, "action": "drag", "from": "Quit", "to": [0, 0], "frames": 2})");
  engine.runFrames(9);
  EXPECT_EQ(events, (std::vector<std::string>{"Quit.down@2", "Quit.up@3", "Quit.click@3", "Quit.down@5", "Quit.up@8"}));
}

TEST_F(SceneFixture, TheRayTakesTheNearestColliderTheCameraDraws) {
  button("Back", {0, 0, 5}, false);
  button("Front", {0, 0, 0}, false);
  button("Hidden", {3, 0, -5}, false, /*layer=*/8);
  button("NoRays", {-3, 0, -5}, false, kNoRaysLayer);
  // On the lines from the camera through Hidden and NoRays.
  button("Behind", {7.2f, 0, 2}, false);
  button("Behind2", {-7.2f, 0, 2}, false);
  engine.find("Main Camera")->getComponent<Camera>()->cullingMask = ~(1u << 8);
  // Front covers Back; Hidden is on a layer the camera leaves out; "NoRays" is skipped.
  play(R"({"frame": 2, "action": "tap", "at": "Back"}
{"frame": 4, "action": "tap", "at": "Hidden"}
{"frame": 6, "action": "tap", "at": "NoRays"})");
  engine.runFrames(8);
  EXPECT_EQ(events, (std::vector<std::string>{"Front.down@2", "Front.up@3", "Front.click@3", "Behind.down@4",
                                              "Behind.up@5", "Behind.click@5", "Behind2.down@6", "Behind2.up@7",
                                              "Behind2.click@7"}));
  EXPECT_FALSE(input.hoveredObject());  // the finger has lifted
}

TEST_F(SceneFixture, NoMainCameraNoHits) {
  button("Play", {0, 0, 0}, false);
  engine.find("Main Camera")->setActive(false);
  LogCapture log(engine.log());
  play(R"({"frame": 2, "action": "tap", "at": [400, 300]}
{"frame": 4, "action": "tap", "at": "Play"})");
  engine.runFrames(6);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "\"Play\" is not in front of the main camera"));
}


// ---- a press across a scene change ---------------------------------------------------------

// What scene objects heard, program-wide because scene files make these components.
std::vector<std::string>& heard() {
  static std::vector<std::string> log;
  return log;
}

class HeardLog : public Component {
public:
  static constexpr const char* kTypeName = "TestHeardLog";
  static void reflect(TypeBuilder<HeardLog>&) {}
  void put(const char* what) {
    heard().push_back(object().name() + "." + what + "@" + std::to_string(engine().time().frameCount));
  }
  void onPointerDown() override { put("down"); }
  void onPointerUp() override { put("up"); }
  void onPointerClick() override { put("click"); }
};
COGMARCH_REGISTER(HeardLog)

// A menu button that leaves for another scene the moment it is pressed: at the end of the
// frame ("end"), at the start of the next ("background"), or inside the press itself ("now").
class LeaveOnPress : public Component {
public:
  static constexpr const char* kTypeName = "TestLeaveOnPress";
  static void reflect(TypeBuilder<LeaveOnPress>& t) {
    t.field("scene", &LeaveOnPress::scene).field("when", &LeaveOnPress::when);
  }
  std::string scene;
  std::string when = "end";
  void onPointerDown() override {
    if (when == "background") (void)engine().scenes().loadInBackground(scene);
    else if (when == "now") engine().scenes().loadNow(scene);
    else engine().scenes().load(scene);
  }
};
COGMARCH_REGISTER(LeaveOnPress)

namespace fs = std::filesystem;

// Two scenes with a button at the middle of the screen: "Go" in the first leaves for the
// second on press, "Stay" in the second only listens.
struct SceneChangeFixture : ::testing::Test {
  fs::path dir;
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    heard().clear();
    dir = fs::temp_directory_path() /
          ("cogmarch-press-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "project.json") << R"({"scenes": ["first", "second"]})";
  }
  void TearDown() override {
    engine.reset();
    fs::remove_all(dir);
  }
  static std::string scene(const std::string& button, const std::string& extra) {
    return R"({"objects": [
      {"name": "Eye", "position": [0, 0, -10], "components": [{"type": "Camera", "main": true}]},
      {"name": ")" + button + R"(", "components": [{"type": "BoxCollider", "size": [2, 2, 2]},
        {"type": "TestHeardLog"})" + extra + "]}]}";
  }
  // A fresh engine in the first scene, playing `script`.
  void start(const std::string& when, const std::string& script) {
    engine.reset();
    heard().clear();
    std::ofstream(dir / "scenes" / "first.json")
        << scene("Go", R"(, {"type": "TestLeaveOnPress", "scene": "second", "when": ")" + when + "\"}");
    std::ofstream(dir / "scenes" / "second.json") << scene("Stay", "");
    EngineConfig c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    c.contentDir = dir.string();
    engine = std::make_unique<Engine>(c);
    installPhysics(*engine);
    Input& input = installInput(*engine);
    ASSERT_TRUE(engine->scenes().loadNow("first").ok());
    std::vector<std::string> errors;
    auto actions = parseInputScript(script, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    input.setSource(makeScriptedSource(*engine, std::move(actions)));
  }
};

TEST_F(SceneChangeFixture, APressFromTheOldSceneNeverReachesTheNewOnesObjects) {
  // The first press goes down on "Go" in frame 3 and ends in frame 3 + length + 1 (at
  // least frame 4) over "Stay"; the second, a quick one from frame 12, belongs to the new
  // scene.
  struct Case {
    const char* when;
    const char* action;  // "click": the mouse; "tap": the primary finger
    int frames;          // how long the first press is held
  };
  const Case cases[] = {
      {"end", "click", 4},        {"end", "click", 0},        {"end", "tap", 4},        {"end", "tap", 0},
      {"background", "click", 4}, {"background", "click", 0}, {"background", "tap", 4}, {"background", "tap", 0},
      {"now", "click", 4},        {"now", "tap", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.when) + " " + c.action + " held " + std::to_string(c.frames) + " frames");
    const std::string a = c.action;
    start(c.when, R"({"frame": 3, "action": ")" + a + R"(", "at": [400, 300], "frames": )" +
                            std::to_string(c.frames) + "}\n" + R"({"frame": 12, "action": ")" + a +
                            R"(", "at": [400, 300]})");
    engine->runFrames(15);
    EXPECT_EQ(engine->scenes().currentName(), "second");
    EXPECT_EQ(heard(), (std::vector<std::string>{"Go.down@3", "Stay.down@12", "Stay.up@13", "Stay.click@13"}));
  }
}

}  // namespace
}  // namespace platform
