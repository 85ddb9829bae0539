#pragma once
// A world for the player components: an engine with input (from a source the test drives),
// physics, rendering, audio and the GUI; builders for the usual objects; and a stand-in
// component that records the messages a hit sends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "support/validation.h"

namespace player_test {

using namespace platform;

// Input whose next sample the test writes: a mouse that is always present.
struct ManualSource : InputSource {
  InputFrame next;
  ManualSource() { next.mousePresent = true; }
  void sample(InputFrame& f, double) override {
    int64_t n = f.frame;
    f = next;
    f.frame = n;
    next.buttonsClicked = {};
    next.pointerMotion.reset();
  }
};

// Answers the messages that hits send and keeps what arrived.
class HitLog : public Component {
public:
  static constexpr const char* kTypeName = "PlayerTestHitLog";
  static void reflect(TypeBuilder<HitLog>& t) {
    t.message("SubtractHealth", &HitLog::onSubtractHealth);
    t.message("GotHit", &HitLog::onGotHit);
  }
  std::vector<float> subtracted, gotHit;
  void onSubtractHealth(float d) { subtracted.push_back(d); }
  void onGotHit(float d) { gotHit.push_back(d); }
};

// Stands in for a creature of the AI family.
class TestCreature : public HitLog {
public:
  static constexpr const char* kTypeName = "PlayerTestCreature";
  static void reflect(TypeBuilder<TestCreature>& t) { t.base<HitLog>(); }
};

inline constexpr float kStep = 1.0f / 64.0f;  // exact in binary, so waits end on known frames

class PlayerWorld : public ::testing::Test {
protected:
  Engine engine{[] {
    EngineConfig c;
    c.contentDir = COGMARCH_CONTENT_DIR;
    c.screenWidth = 800;
    c.screenHeight = 600;
    return c;
  }()};
  Input& input = installInput(engine);
  PhysicsWorld* physics = nullptr;
  Gui* gui = nullptr;
  ManualSource* src = nullptr;
  LogCapture logs{engine.log()};

  PlayerWorld() {
    testing_support::validateEveryFrame(engine);
    auto s = std::make_unique<ManualSource>();
    src = s.get();
    input.setSource(std::move(s));
    installPhysics(engine);
    physics = engine.module<PhysicsWorld>();
    installRenderer(engine);
    installAudio(engine, false);
    gui = &installGui(engine);
  }

  void frames(int n = 1) { engine.runFrames(n, kStep); }
  void seconds(double s) { engine.runSeconds(s, kStep); }
  double now() const { return engine.time().time; }

  // ---- input ----
  void press(int button = 0) { src->next.buttonsHeld[static_cast<size_t>(button)] = true; }
  void release(int button = 0) { src->next.buttonsHeld[static_cast<size_t>(button)] = false; }
  // Pressed and released between two frames: one "went down" frame.
  void tap(int button = 0) { src->next.buttonsClicked[static_cast<size_t>(button)] = true; }
  void pointerAt(Vec2 pixels) { src->next.pointerPosition = pixels; }
  // "Mouse X" / "Mouse Y" read pixels × 0.1, so 10 pixels are one unit of the axis.
  void look(float unitsX, float unitsY) { src->next.pointerMotion = Vec2(unitsX * 10, unitsY * 10); }

  // ---- objects ----
  SceneObject* object(const std::string& name, Vec3 pos = Vec3(0.0f), SceneObject* parent = nullptr) {
    SceneObject* o = engine.createObject(name, parent);
    o->setPosition(pos);
    return o;
  }
  SceneObject* wall(const std::string& name, Vec3 pos, Vec3 size) {
    SceneObject* o = object(name, pos);
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
  }
  SceneObject* trigger(const std::string& name, Vec3 pos, Vec3 size) {
    SceneObject* o = wall(name, pos, size);
    o->getComponent<BoxCollider>()->setTrigger(true);
    return o;
  }
  template <class Stub = HitLog>
  SceneObject* receiver(const std::string& name, Vec3 pos) {
    SceneObject* o = wall(name, pos, Vec3(1, 1, 1));
    o->addComponent<Stub>();
    return o;
  }
};

}  // namespace player_test
