#pragma once
// A world for the lock puzzle tests: every module a lock uses (input from a source the test
// writes, physics, rendering, audio, animation, GUI) on an 800 x 600 screen, a scene loaded from JSON,
// and a record of the one-shot sounds played so far.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/packages/lock_container.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_store.h"
#include "support/validation.h"

namespace lock_test {

using namespace platform;

// Input whose next sample the test writes. Touch screen unless `mouse` is set.
struct ManualSource : InputSource {
  InputFrame next;
  void sample(InputFrame& f, double) override {
    const int64_t n = f.frame;
    f = next;
    f.frame = n;
    next.pointerMotion.reset();
  }
};

inline constexpr float kStep = 1.0f / 64.0f;  // exact in binary: angles and waits land on known frames
inline constexpr float kWidth = 800, kHeight = 600;

class LockWorld : public ::testing::Test {
protected:
  Engine engine{[] {
    EngineConfig c;
    c.contentDir = COGMARCH_CONTENT_DIR;
    c.screenWidth = static_cast<int>(kWidth);
    c.screenHeight = static_cast<int>(kHeight);
    return c;
  }()};
  Input& input = installInput(engine);
  Gui* gui = nullptr;
  ManualSource* src = nullptr;
  LogCapture logs{engine.log()};
  std::vector<uint64_t> heardIds;
  std::vector<std::string> heard;  // clip names of the one-shots, in the order they began

  LockWorld() {
    testing_support::validateEveryFrame(engine);
    auto s = std::make_unique<ManualSource>();
    src = s.get();
    input.setSource(std::move(s));
    installPhysics(engine);
    installRenderer(engine);
    installAudio(engine, false);
    installAnimation(engine);
    gui = &installGui(engine);
  }

  void load(const std::string& json) {
    auto report = engine.scenes().loadFromJson(Json::parse(json), "locks");
    ASSERT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
  }
  LockContainer* container(const std::string& name = "Container") {
    SceneObject* o = engine.find(name);
    return o ? o->getComponent<LockContainer>() : nullptr;
  }

  void frame(float step = kStep) {
    engine.runFrame(step);
    Audio* audio = engine.module<Audio>();
    if (!audio) return;
    for (const Ref<AudioSource>& s : audio->sources())
      if (s)
        for (const OneShotVoice& v : s->playback().oneShots())
          if (std::find(heardIds.begin(), heardIds.end(), v.id) == heardIds.end()) {
            heardIds.push_back(v.id);
            heard.push_back(v.clip ? v.clip->name() : "");
          }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(s / kStep + 0.5)); }
  int heardCount(const std::string& clip) const {
    return static_cast<int>(std::count(heard.begin(), heard.end(), clip));
  }
  int problems() const { return logs.count(LogLevel::Warning) + logs.count(LogLevel::Error); }

  // ---- fingers (touch screen) ----
  void fingerDown(int id, Vec2 at) {
    src->next.mousePresent = false;
    for (auto& f : src->next.fingers)
      if (f.id == id) {
        f.position = at;
        return;
      }
    src->next.fingers.push_back(InputFrame::Finger{id, at, false});
  }
  void fingerUp(int id) {
    std::erase_if(src->next.fingers, [&](const InputFrame::Finger& f) { return f.id == id; });
  }
  Vec2 finger(int id) const {
    for (auto& f : src->next.fingers)
      if (f.id == id) return f.position;
    return Vec2(0.0f);
  }

  // ---- mouse ----
  void mouseAt(Vec2 pixels) {
    src->next.mousePresent = true;
    src->next.pointerPosition = pixels;
  }
  void button(int b, bool held) { src->next.buttonsHeld[static_cast<size_t>(b)] = held; }
  // "Mouse X" / "Mouse Y" read pixels × 0.1 in the next frame.
  void pointerMotion(Vec2 axes) { src->next.pointerMotion = axes * 10.0f; }

  // Texts the GUI drew in the last pass.
  std::vector<std::string> guiTexts() const {
    std::vector<std::string> out;
    for (const GuiDrawCommand& c : gui->drawList())
      if (c.kind == GuiDrawCommand::Kind::Text) out.push_back(c.text);
    return out;
  }
};

}  // namespace lock_test
