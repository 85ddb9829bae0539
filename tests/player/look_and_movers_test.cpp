// Look smoothing (the averaging window, wrapping and clamping of angles, the turn it
// sets) and the two simple movers.

#include <gtest/gtest.h>

#include <numeric>

#include "platform/render/camera.h"
#include "player/CameraMove.h"
#include "player/SmoothMouse.h"
#include "player/mouseFollowScript.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::RotationAxes;
using game::SmoothMouse;

TEST(ClampAngle, WrapsByTheRemainderThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  const Case cases[] = {
      {370, -360, 360, 10},   {-370, -360, 360, -10}, {720, -360, 360, 0},  {359, -360, 360, 359},
      {-359, -360, 360, -359}, {70, -60, 60, 60},      {-70, -60, 60, -60}, {370, -60, 60, 10},
      {-400, -60, 60, -40},   {420, -60, 60, 60},     {0, -60, 60, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SmoothMouse::ClampAngle(c.angle, c.min, c.max), c.expected)
        << c.angle << " in " << c.min << ".." << c.max;
}

struct LookTest : PlayerWorld {
  SceneObject* head = object("Head");
  SmoothMouse* smooth = head->addComponent<SmoothMouse>();
};

TEST_F(LookTest, AveragesTheLastNineteenRawAngles) {
  frames(1);  // a first frame without movement: its raw angle 0 is in the window too
  // Move right by one unit per frame for 20 frames, then stop.
  std::vector<float> raws = {0};
  for (int i = 0; i < 20; ++i) {
    look(1, 0);
    frames(1);
    raws.push_back(smooth->rotationX());
    const size_t n = std::min<size_t>(raws.size(), 19);
    const float mean = std::accumulate(raws.end() - long(n), raws.end(), 0.0f) / float(n);
    ASSERT_NEAR(smooth->rotAverageX(), mean, 1e-3f) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(smooth->rotationX(), 300);
  // After the last move the smoothed angle goes on turning for 18 more frames, until every
  // one of the 19 entries holds the final raw angle.
  std::vector<float> after;
  for (int i = 0; i < 20; ++i) {
    frames(1);
    after.push_back(smooth->rotAverageX());
  }
  for (int i = 0; i < 17; ++i) EXPECT_LT(after[size_t(i)], after[size_t(i) + 1]) << i;
  EXPECT_LT(after[16], 300);
  EXPECT_FLOAT_EQ(after[17], 300);
  EXPECT_FLOAT_EQ(after[19], 300);
}

TEST_F(LookTest, RawAnglesAccumulateWhileOnlyTheAverageWraps) {
  smooth->frameCounter = 2;
  frames(1);
  for (int i = 0; i < 30; ++i) {
    look(1, 0);
    frames(1);
  }
  EXPECT_FLOAT_EQ(smooth->rotationX(), 450);
  EXPECT_FLOAT_EQ(smooth->rotAverageX(), 90);
  EXPECT_NEAR(head->forward().x, 1, 1e-4f);
}

TEST_F(LookTest, FrameCounterSetsTheWindow) {
  smooth->frameCounter = 5;  // four entries
  frames(1);
  for (int i = 0; i < 4; ++i) {
    look(1, 0);
    frames(1);
  }
  // Raw 15, 30, 45, 60: the window holds all four.
  EXPECT_FLOAT_EQ(smooth->rotAverageX(), 37.5f);
  look(1, 0);
  frames(1);
  // 30, 45, 60, 75: the oldest went.
  EXPECT_FLOAT_EQ(smooth->rotAverageX(), 52.5f);
}

TEST_F(LookTest, VerticalIsClampedAndHorizontalOnlyWrapped) {
  smooth->frameCounter = 2;  // one entry: no lag
  frames(1);
  look(1, 5);  // raw x 15, raw y 75
  frames(1);
  EXPECT_FLOAT_EQ(smooth->rotationY(), 75);
  EXPECT_FLOAT_EQ(smooth->rotAverageY(), 60);
  look(0, -10);  // raw y -75
  frames(1);
  EXPECT_FLOAT_EQ(smooth->rotAverageY(), -60);
  look(0, 29);  // raw y 360: wraps to 0
  frames(1);
  EXPECT_FLOAT_EQ(smooth->rotationY(), 360);
  EXPECT_FLOAT_EQ(smooth->rotAverageY(), 0);
  look(0, 0.6667f);  // raw y about 370: treated as about 10
  frames(1);
  EXPECT_NEAR(smooth->rotAverageY(), 10, 0.01f);
  look(23, 0);  // raw x 360: wraps to 0
  frames(1);
  EXPECT_FLOAT_EQ(smooth->rotAverageX(), 0);
  look(-47, 0);  // raw x -345: inside the horizontal limits, kept
  frames(1);
  EXPECT_FLOAT_EQ(smooth->rotAverageX(), -345);
}

TEST_F(LookTest, TurnsFromTheStartRotationYawThenPitch) {
  head->setLocalEulerAngles(Vec3(0, 90, 0));  // facing +x
  smooth->frameCounter = 2;
  frames(1);
  look(2, 2);  // 30 degrees right, 30 degrees up
  frames(1);
  // 90 + 30 degrees of yaw, and up by 30.
  const Vec3 f = head->forward();
  EXPECT_NEAR(f.y, 0.5f, 1e-4f);
  EXPECT_NEAR(f.x, std::cos(30 * kDeg2Rad) * std::sin(120 * kDeg2Rad), 1e-4f);
  EXPECT_NEAR(f.z, std::cos(30 * kDeg2Rad) * std::cos(120 * kDeg2Rad), 1e-4f);
}

TEST_F(LookTest, SingleAxesTurnOnlyAboutTheirOwnAxis) {
  struct Case {
    RotationAxes axes;
    bool yaws, pitches;
  };
  for (const Case& c : {Case{RotationAxes::MouseX, true, false}, Case{RotationAxes::MouseY, false, true}}) {
    SceneObject* o = object("Single");
    auto* s = o->addComponent<SmoothMouse>();
    s->axes = c.axes;
    s->frameCounter = 2;
    frames(1);
    look(2, 2);
    frames(1);
    const Vec3 f = o->forward();
    EXPECT_EQ(std::fabs(f.x) > 0.1f, c.yaws);
    EXPECT_EQ(std::fabs(f.y) > 0.1f, c.pitches);
    engine.destroy(o);
    frames(1);
  }
}

TEST_F(LookTest, FreezesTheRotationOfItsBody) {
  SceneObject* o = object("Body");
  auto* body = o->addComponent<RigidBody>();
  o->addComponent<SmoothMouse>();
  EXPECT_FALSE(body->freezeRotation());
  frames(1);
  EXPECT_TRUE(body->freezeRotation());
}

TEST_F(PlayerWorld, CameraMoveGoesFartherAtHigherFrameRates) {
  // One second of full "Horizontal" input, at 60 and at 30 frames per second.
  InputMap map = InputMap::defaults();
  for (auto& b : map.bindings)
    if (b.name == "Horizontal") b.riseRate = 1e6f;
  input.setMap(map);
  SceneObject* o = object("FreeCam");
  o->setLocalEulerAngles(Vec3(0, 90, 0));  // its own right is the world's -z
  o->addComponent<game::CameraMove>();
  src->next.keysHeld = {"d"};
  engine.runFrames(60, 1.0f / 60);
  const float at60 = -o->position().z;
  o->setPosition(Vec3(0.0f));
  engine.runFrames(30, 1.0f / 30);
  const float at30 = -o->position().z;
  EXPECT_NEAR(at60, 60, 0.01f);  // one unit per frame along its own right
  EXPECT_NEAR(at30, 30, 0.01f);
  EXPECT_NEAR(o->position().x, 0, 1e-3f);
}

TEST_F(PlayerWorld, MouseFollowHoldsTheObjectTwelveMetresUnderThePointer) {
  SceneObject* cam = object("Cam", Vec3(1, 2, 3));
  cam->addComponent<Camera>()->isMain = true;
  SceneObject* o = object("Dragged", Vec3(5, 5, 5));
  o->addComponent<game::mouseFollowScript>();
  pointerAt(Vec2(400, 300));  // the middle of an 800 x 600 screen
  frames(2);
  EXPECT_EQ(o->position(), Vec3(5, 5, 5));  // not held: stays
  press();
  frames(1);
  EXPECT_NEAR(glm::distance(o->position(), Vec3(1, 2, 15)), 0, 1e-3f);
  pointerAt(Vec2(800, 300));  // the right edge: off to the side, still 12 m deep
  frames(1);
  EXPECT_GT(o->position().x, 1.5f);
  EXPECT_NEAR(o->position().z, 15, 1e-3f);
  release();
  const Vec3 held = o->position();
  pointerAt(Vec2(0, 0));
  frames(2);
  EXPECT_EQ(o->position(), held);
}

}  // namespace
}  // namespace player_test
