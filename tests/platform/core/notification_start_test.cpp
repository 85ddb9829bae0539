// No notification reaches a component that handles it before its start: the start of a
// component made late in a frame is brought forward to the first notification it handles,
// whatever the kind, and sees the frame's time even inside a physics step.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/primitives.h"
#include "platform/render/renderer.h"
#include "support/recorder.h"
#include "support/validation.h"

namespace platform {
namespace {

using testing_support::journal;
using testing_support::Recorder;

// Handles one notification of each kind; writes "<object>:<what>" into the journal.
class Noticer : public Component {
public:
  static constexpr const char* kTypeName = "TestNoticer";
  static void reflect(TypeBuilder<Noticer>&) {}
  int64_t startFrame = -1;
  double startTime = -1;
  float startDelta = -1;
  bool startInStep = true;

  void note(const char* what) { journal().push_back(object().name() + ":" + what); }
  void start() override {
    note("start");
    startFrame = engine().time().frameCount;
    startTime = engine().time().time;
    startDelta = engine().time().deltaTime;
    startInStep = engine().time().inPhysicsStep;
  }
  void onVolumeEnter(Collider&) override { note("volume"); }
  void onContactBegin(const Collision&) override { note("contact"); }
  void onControllerHit(const ControllerHit&) override { note("hit"); }
  void onPointerDown() override { note("pointer"); }
  void onShown() override { note("shown"); }
};

// Makes an object in its after-frame call, the last moment of a frame before rendering:
// whatever it makes starts in phase 5 of the next frame unless a notification comes first.
class Maker : public Component {
public:
  static constexpr const char* kTypeName = "TestMaker";
  static void reflect(TypeBuilder<Maker>&) {}
  std::function<SceneObject*(Engine&)> build;
  SceneObject* made = nullptr;
  void afterFrame() override {
    if (!made && build) made = build(engine());
  }
};

// 0.03 s frames: the second frame's first physics step runs at 0.04 s while its frame time
// is 0.06 s, so a start that saw the step's clock would show it.
constexpr float kFrame = 0.03f;

// A camera 10 m back looking along +z at the origin, a floor far below its view, physics,
// input and rendering.
struct NoticeWorld {
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    return c;
  }()};
  Input& input = installInput(engine);

  NoticeWorld() {
    testing_support::validateEveryFrame(engine);
    journal().clear();
    installPhysics(engine);
    installRenderer(engine);
    SceneObject* cam = engine.createObject("Camera");
    cam->setPosition({0, 0, -10});
    cam->addComponent<Camera>()->isMain = true;
    SceneObject* floor = engine.createObject("Floor");
    floor->setPosition({0, -5.5f, 0});  // top at y = -5
    floor->addComponent<BoxCollider>()->setSize({40, 1, 40});
  }
  // Runs frame 1, in whose after-frame call `build` makes object "N".
  SceneObject* makeLate(std::function<SceneObject*(Engine&)> build) {
    auto* maker = engine.createObject("Maker")->addComponent<Maker>();
    maker->build = std::move(build);
    engine.runFrame(kFrame);
    return maker->made;
  }
  void tapOn(const std::string& name, int frame) {
    std::vector<std::string> errors;
    auto actions = parseInputScript(
        R"({"frame": )" + std::to_string(frame) + R"(, "action": "tap", "at": ")" + name + R"("})", errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    input.setSource(makeScriptedSource(engine, std::move(actions)));
  }
};

SceneObject* plain(Engine& e) { return e.createObject("N"); }

TEST(NotificationStart, EachKindOfNotificationRunsADueStartFirst) {
  struct Case {
    const char* what;
    std::function<SceneObject*(NoticeWorld&)> build;  // the late object "N" and its parts
    std::function<void(NoticeWorld&, SceneObject&)> then;  // what delivers the notification
    const char* notice;
    int64_t startFrame;
    bool inStepFrame;  // brought forward into a physics step of frame 2
  };
  auto secondFrame = [](NoticeWorld& w, SceneObject&) { w.engine.runFrame(kFrame); };
  auto nothing = [](NoticeWorld&, SceneObject&) {};
  const Case cases[] = {
      {"a volume it is inside",
       [](NoticeWorld& w) {
         SceneObject* n = plain(w.engine);
         n->addComponent<BoxCollider>()->setSize(Vec3(1));
         auto* body = n->addComponent<RigidBody>();
         body->setKinematic(true);
         body->setUseGravity(false);
         auto* zone = w.engine.createObject("Zone")->addComponent<BoxCollider>();
         zone->setSize(Vec3(3));
         zone->setTrigger(true);
         return n;
       },
       secondFrame, "N:volume", 2, true},
      {"a contact (a falling body made inside the floor)",
       [](NoticeWorld& w) {
         SceneObject* n = plain(w.engine);
         n->setPosition({0, -4.6f, 0});
         n->addComponent<BoxCollider>()->setSize(Vec3(1));
         n->addComponent<RigidBody>()->setUseGravity(true);
         return n;
       },
       secondFrame, "N:contact", 2, true},
      {"a controller hit (its own controller moved onto the floor between frames)",
       [](NoticeWorld& w) {
         SceneObject* n = plain(w.engine);
         n->setPosition({0, -3.9f, 0});
         n->addComponent<CharacterController>();
         return n;
       },
       [](NoticeWorld&, SceneObject& n) { n.getComponent<CharacterController>()->move({0, -0.3f, 0}); }, "N:hit",
       1, false},
      {"a pointer press in the next frame",
       [](NoticeWorld& w) {
         SceneObject* n = plain(w.engine);
         n->addComponent<BoxCollider>()->setSize(Vec3(1));
         w.tapOn("N", 2);
         return n;
       },
       secondFrame, "N:pointer", 2, false},
      {"coming into view in the same frame",
       [](NoticeWorld& w) {
         SceneObject* n = createPrimitive(w.engine, PrimitiveKind::Cube);
         n->setName("N");
         return n;
       },
       nothing, "N:shown", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoticeWorld w;
    SceneObject* n = w.makeLate([&](Engine&) {
      SceneObject* o = c.build(w);
      o->addComponent<Noticer>();
      return o;
    });
    ASSERT_NE(n, nullptr);
    Noticer* noticer = n->getComponent<Noticer>();
    c.then(w, *n);
    ASSERT_GE(journal().size(), 2u) << ::testing::PrintToString(journal());
    EXPECT_EQ(journal()[0], "N:start");
    EXPECT_EQ(journal()[1], c.notice);
    EXPECT_EQ(noticer->startFrame, c.startFrame);
    EXPECT_FALSE(noticer->startInStep) << "a start brought forward sees the frame, not the step";
    if (c.inStepFrame) {
      EXPECT_DOUBLE_EQ(noticer->startTime, w.engine.time().time);
      EXPECT_FLOAT_EQ(noticer->startDelta, kFrame);
    }
  }
}

TEST(NotificationStart, OnlyAComponentThatHandlesTheNotificationIsStartedByIt) {
  NoticeWorld w;
  Recorder* quiet = nullptr;
  Noticer* noticer = nullptr;
  w.makeLate([&](Engine& e) {
    SceneObject* n = createPrimitive(e, PrimitiveKind::Cube);
    n->setName("N");
    quiet = n->addComponent<Recorder>();  // handles no notification
    quiet->label = "quiet";
    noticer = n->addComponent<Noticer>();
    return n;
  });
  EXPECT_TRUE(noticer->isStarted()) << "shown in the frame it was made";
  EXPECT_FALSE(quiet->isStarted()) << "its start keeps its place in the next frame";
  journal().clear();
  w.engine.runFrame(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"quiet:start"}));
}

TEST(NotificationStart, ADisabledComponentHearsNotificationsAndNeverStarts) {
  NoticeWorld w;
  Noticer* noticer = nullptr;
  w.makeLate([&](Engine& e) {
    SceneObject* n = createPrimitive(e, PrimitiveKind::Cube);
    n->setName("N");
    noticer = n->addComponent<Noticer>();
    noticer->setEnabled(false);
    return n;
  });
  w.engine.runFrame(kFrame);
  EXPECT_EQ(journal(), (std::vector<std::string>{"N:shown"}));
  EXPECT_FALSE(noticer->isStarted());
}

}  // namespace
}  // namespace platform
