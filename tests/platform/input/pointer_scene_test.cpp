// Pointer events through the real main camera and physics world, driven by an input script.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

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

}  // namespace
}  // namespace platform
