/*
 * Checks player control from input to effect: sticks, keys and mouse become movement and facing
 * wishes on a motor, and the trigger becomes damage, pushes, bullets, sound and light. PlayerTest
 * builds the camera, a stick template and a body; its controller() then places the camera and adds
 * the controller, and script() feeds timed input. AutoFireTest extends it with a gun on the body
 * and a crate in the line of fire. A frame lasts 0.02 s, and the frame counts in the tests are
 * chosen from that.
 */
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/packages/touch_controls.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/text.h"
#include "robot_world.h"
#include "robots/AutoFire.h"
#include "robots/FreeMovementMotor.h"
#include "robots/Health.h"
#include "robots/LaserScope.h"
#include "robots/MuzzleFlashAnimate.h"
#include "robots/PerFrameRaycast.h"
#include "robots/PlayerMoveController.h"
#include "robots/SimpleBullet.h"
#include "player/TouchLook.h"
#include "player/settings_keys.h"
#include "platform/prefs/prefs.h"

using namespace platform;
using game::AutoFire;
using game::PlayerMoveController;
using game::Spawner;

namespace {

struct PlayerTest : robot_test::RobotWorld {
  Input* input = nullptr;
  SceneObject* camera = nullptr;
  SceneObject* stick = nullptr;
  SceneObject* body = nullptr;
  game::FreeMovementMotor* motor = nullptr;

  void SetUp() override {
    RobotWorld::SetUp();
    input = &installInput(engine);
    // Looking down at the yard from behind, turned as `cameraYaw` says.
    camera = engine.createObject("Main Camera");
    camera->addComponent<Camera>()->isMain = true;
    stick = makeTemplate("Stick");
    // The stick's centre is at (140, 140), which is where the scripted fingers land.
    stick->addComponent<ScreenTexture>()->pixelInset = Rect{40, 40, 200, 200};
    // Without a dead zone the deflection arrives unaltered, so tests can check exact lengths.
    stick->addComponent<TouchStick>()->deadZone = 0;
    body = engine.createObject("Player");
    body->setTag("Player");
    body->setPosition({0, 1, 0});
    body->addComponent<CapsuleCollider>();
    auto* rb = body->addComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setFreezeRotation(true);
    motor = body->addComponent<game::FreeMovementMotor>();
  }
  // Ten up and ten back at a 45 degree pitch aims the camera straight at the body. The yaw turns
  // both the offset and the view, so this holds for any yaw. The body must already be where the
  // test wants it, because the camera is placed from its position.
  PlayerMoveController* controller(bool sticks, float cameraYaw = 0) {
    camera->setPosition(body->position() + rotateVector(angleAxis(cameraYaw, kUp), Vec3(0, 10, -10)));
    camera->setEulerAngles({45, cameraYaw, 0});
    return addConfigured<PlayerMoveController>(body, [&](PlayerMoveController& c) {
      c.motor = motor;
      if (sticks) c.joystickTemplate = stick;
    });
  }
  void script(const std::string& lines) {
    std::vector<std::string> errors;
    auto actions = parseInputScript(lines, errors);
    // A failed ASSERT leaves only this helper: the test itself goes on, without the scripted
    // input.
    ASSERT_TRUE(errors.empty()) << errors[0];
    input->setSource(makeScriptedSource(engine, std::move(actions)));
  }
};

TEST_F(PlayerTest, CreationClearsTheWishesCopiesTheStickTwiceAndMirrorsTheRightOne) {
  // A leftover wish shows that creating the controller clears it.
  motor->movementDirection = Vec3(1, 0, 0);
  auto* c = controller(true);
  EXPECT_EQ(motor->movementDirection, Vec3(0.0f));
  ASSERT_NE(c->leftStick(), nullptr);
  ASSERT_NE(c->rightStick(), nullptr);
  EXPECT_EQ(c->leftStick()->object().name(), "Joystick Left");
  EXPECT_EQ(c->rightStick()->object().name(), "Joystick Right");
  frame();
  EXPECT_EQ(c->leftStick()->pixelInset().x, 40.0f);
  EXPECT_EQ(c->rightStick()->pixelInset().x, 1280.0f - 40 - 200) << "as far from the right edge";
}

TEST_F(PlayerTest, TheSticksScaleWithTheScreenAndTheTouchSize) {
  Device& device = installDevice(engine);
  device.setPlatform(DevicePlatform::AndroidPhone);
  device.setScreenSize(640, 360);  // half the template's 720 pixels
  engine.prefs().setInt(game::settings::kTouchSize.key, 150);
  auto* c = controller(true);
  frame();
  // The screen is half of 720 high and the touch size is 150 percent, so k is 0.75. The left inset
  // becomes 30, 30, 150, 150, and the right one starts at 640 - 30 - 150 = 460.
  const float k = 0.5f * 1.5f;
  EXPECT_EQ(c->leftStick()->pixelInset(), (Rect{40 * k, 40 * k, 200 * k, 200 * k}));
  EXPECT_EQ(c->rightStick()->pixelInset(), (Rect{640 - 40 * k - 200 * k, 40 * k, 200 * k, 200 * k}))
      << "still as far from the right edge";
}

TEST_F(PlayerTest, FullDiagonalsWalkAtLengthOneAndAimAtRootTwoWithTheCameraLeadingAhead) {
  installDevice(engine).setPlatform(DevicePlatform::AndroidPhone);  // the sticks show from the start
  controller(true, 90);  // the camera looks along +x: pushing up walks along +x
  frame();
  // Measured before any touch, so that what the camera adds later can be told apart from its
  // resting offset.
  Vec3 offset = camera->position() - body->position();
  // The fingers land on the centres of the two sticks and move 100 pixels along both axes, which
  // is full deflection on each. The raw vector is (1, 1), of length 1.414: movement is cut to 1
  // while facing keeps the full length.
  script(R"({"t": 0, "action": "touches", "frames": 1, "stay": 5, "fingers": [{"from": [140, 140], "to": [240, 240]}, {"from": [1140, 140], "to": [1240, 240]}]})");
  frames(3);
  EXPECT_NEAR(glm::length(motor->movementDirection), 1.0f, 1e-4f);
  EXPECT_NEAR(motor->movementDirection.x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(motor->movementDirection.z, -std::sqrt(0.5f), 1e-4f) << "right of +x is -z";
  EXPECT_NEAR(glm::length(motor->facingDirection), std::sqrt(2.0f), 1e-4f);
  frames(30);
  // The camera stays at its offset plus the lead; the body moved meanwhile.
  Vec3 lead = camera->position() - body->position() - offset;
  // The camera leads by 2 for each unit of facing, so 2 × 1.414 gives about 2.83.
  EXPECT_NEAR(glm::length(lead), 2 * std::sqrt(2.0f), 0.05f);
  EXPECT_GT(glm::dot(lead, motor->facingDirection), 0);
  EXPECT_GT(body->position().x, 1.0f) << "walked";
}

TEST_F(PlayerTest, SwitchingTheControllerSwitchesItsSticks) {
  // On a phone the sticks show without a touch, so the switching below is down to the controller
  // alone.
  installDevice(engine).setPlatform(DevicePlatform::AndroidPhone);
  auto* c = controller(true);
  frame();
  EXPECT_TRUE(c->leftStick()->enabled());
  c->setEnabled(false);
  EXPECT_FALSE(c->leftStick()->enabled());
  EXPECT_FALSE(c->rightStick()->enabled());
  c->setEnabled(true);
  EXPECT_TRUE(c->leftStick()->enabled());
  EXPECT_TRUE(c->rightStick()->enabled());
}

// Mouse and keys never see the sticks; the first finger on the screen shows them, and they
// look like sticks: a ring, and a knob under the thumb. A paused game hides them.
TEST_F(PlayerTest, TheSticksShowOnlyOnTouchAsARingAndAKnob) {
  installGui(engine);
  auto* c = controller(true);
  script(R"({"t": 0, "action": "move", "to": [640, 360]}
{"t": 0.2, "action": "tap", "at": [640, 600]}
{"t": 0.4, "action": "touches", "frames": 1, "stay": 1, "fingers": [{"from": [140, 140], "to": [140, 230]}]})");
  // After 0.06 s the script has only moved the mouse, which must not bring up the sticks.
  frames(3);
  for (TouchStick* s : {c->leftStick(), c->rightStick()}) {
    EXPECT_FALSE(s->enabled());
    EXPECT_FALSE(s->screenTexture()->enabled()) << "no grey squares on a desktop";
    auto* ring = dynamic_cast<Texture2D*>(s->screenTexture()->texture.get());
    ASSERT_NE(ring, nullptr);
    // The corner lies outside the circle. The next two samples, on the middle row, hit the rim and
    // the centre.
    EXPECT_EQ(ring->pixel(0, 0).a, 0.0f) << "round";
    EXPECT_GT(ring->pixel(ring->width() - 2, ring->height() / 2).a, 0.9f) << "a solid rim";
    EXPECT_LT(ring->pixel(ring->width() / 2, ring->height() / 2).a, 0.5f) << "see-through inside";
  }
  // Now at about 0.3 s: the tap at 0.2 s has landed, far from both sticks, and a finger anywhere
  // is enough to show them.
  frames(12);
  EXPECT_TRUE(c->leftStick()->isActiveAndEnabled()) << "a finger touched the screen";
  EXPECT_TRUE(c->rightStick()->isActiveAndEnabled());
  // Now at about 0.5 s: the finger that landed on the left stick at 0.4 s has been pushed 90
  // pixels up.
  frames(10);
  EXPECT_TRUE(c->leftStick()->isPressed());
  EXPECT_GT(motor->movementDirection.z, 0.5f);
  auto* look = c->leftStick()->object().getComponent<game::TouchLook>();
  ASSERT_NE(look, nullptr);
  // GUI rectangles count down from the top, so the screen height of 720 is needed to flip the
  // knob's. The stick's centre is at 140, so above 160 means the knob has followed the thumb
  // upwards.
  const Rect knob = guiToScreenRect(look->knobRect(), 720);
  EXPECT_GT(knob.center().y, 160.0f) << "pushed up with the thumb";

  engine.time().timeScale = 0;
  frames(1);
  EXPECT_FALSE(c->leftStick()->enabled());
  EXPECT_FALSE(c->rightStick()->enabled());
  engine.time().timeScale = 1;
  frames(1);
  EXPECT_TRUE(c->rightStick()->enabled());
}

TEST_F(PlayerTest, WithAMouseTheKeysWalkAndTheBodyFacesTheGroundUnderThePointer) {
  body->setPosition({-3, 1, 0});
  controller(false);
  // controller() has put the camera behind the body at x = -3. Moving it back to x = 0 places the
  // ground under the pointer 3 m to the body's right, so the expected facing is +x.
  camera->setPosition({0, 11, -10});
  camera->setEulerAngles({45, 0, 0});
  // The middle of the screen shows the ground at the body's height straight ahead: (0, 1, 0).
  script(R"({"t": 0, "action": "move", "to": [640, 360]}
{"t": 0, "action": "hold", "key": "d", "duration": 3})");
  frames(60);
  EXPECT_GT(motor->movementDirection.x, 0.9f);
  EXPECT_NEAR(motor->facingDirection.x, 1.0f, 0.02f);
  // The pointer starts 3 m away, yet the facing has length 1, unlike a stick's full diagonal.
  EXPECT_NEAR(glm::length(motor->facingDirection), 1.0f, 1e-4f);
}

TEST_F(PlayerTest, OnATouchScreenOnlyTheStickAims) {
  controller(true);
  // The finger rests on open screen away from the sticks and must not aim as a mouse pointer
  // would.
  script(R"({"t": 0, "action": "tap", "at": [640, 600], "duration": 1})");
  frames(10);
  EXPECT_EQ(motor->facingDirection, Vec3(0.0f));
}

struct AutoFireTest : PlayerTest {
  SceneObject* gunObject = nullptr;
  SceneObject* flash = nullptr;
  SceneObject* bullet = nullptr;
  SceneObject* crate = nullptr;
  game::Health* crateHealth = nullptr;
  void SetUp() override {
    PlayerTest::SetUp();
    bullet = makeTemplate("Tracer");
    bullet->addComponent<game::SimpleBullet>();
    // Twelve copies are more than the five shots of the longest burst, so each shot can have its
    // own.
    spawner({{bullet, 12}});
    gunObject = engine.createObject("Gun", body);
    gunObject->setLocalPosition({0, 0, 0.6f});
    flash = engine.createObject("Flash", gunObject);
    crate = engine.createObject("Crate");
    // The muzzle is at z = 0.6 and the near face of the crate at 5.0, which leaves 4.4 m between
    // them.
    crate->setPosition({0, 1, 5.5f});
    crate->addComponent<BoxCollider>();
    auto* rb = crate->addComponent<RigidBody>();
    // With no gravity and a mass of 1, a push of 2 shows up directly as 2 m/s.
    rb->setUseGravity(false);
    rb->setMass(1);
    crateHealth = crate->addComponent<game::Health>();
  }
  AutoFire* autoFire(bool withBullet = true) {
    // The ray component goes on the gun before AutoFire, so it is already there when AutoFire is
    // created.
    gunObject->addComponent<game::PerFrameRaycast>();
    return addConfigured<AutoFire>(gunObject, [&](AutoFire& a) {
      if (withBullet) a.bulletTemplate = bullet;
      a.muzzleFlashFront = flash;
    });
  }
};

TEST_F(AutoFireTest, AtTheDefaultsItShootsEveryTenthOfASecondForTwoDamageAndATwoUnitPush) {
  AutoFire* gun = autoFire();
  EXPECT_FALSE(flash->activeSelf()) << "hidden until firing";
  frame();
  gun->OnStartFire();
  EXPECT_TRUE(flash->activeSelf());
  frames(25);  // 0.5 s: five shots
  EXPECT_NEAR(crateHealth->health, 100 - 5 * 2.0f, 0.01f);
  gun->OnStopFire();
  EXPECT_FALSE(flash->activeSelf());
  // One more frame after the trigger is released, so that the last push has reached the body's
  // velocity.
  frame();
  EXPECT_NEAR(crate->getComponent<RigidBody>()->velocity().z, 5 * 2.0f, 0.3f) << "five pushes of 2 on 1 kg";
  // Each visual bullet flies as far as the ray went: from the muzzle to the crate's face.
  int flights = 0;
  // The seven copies that were not fired must hold 1000 or more, so the count of smaller distances
  // is the number of shots.
  for (const ObjectRef& copy : Spawner::instance()->caches[0].copies()) {
    float dist = copy->getComponent<game::SimpleBullet>()->dist;
    if (dist < 1000) ++flights;
  }
  EXPECT_EQ(flights, 5);
}

TEST_F(AutoFireTest, WithNothingUnderTheRayTheBulletFliesAThousandMetres) {
  crate->setActive(false);
  AutoFire* gun = autoFire();
  frame();
  gun->OnStartFire();
  frame();
  // The cache hands out its copies from the front, so the first one is the shot just fired.
  SceneObject* shot = Spawner::instance()->caches[0].copies()[0].get();
  ASSERT_TRUE(shot->activeSelf());
  EXPECT_GT(shot->getComponent<game::SimpleBullet>()->dist, 990);
}

TEST_F(AutoFireTest, PausingBlocksTheStartOfFireNotItsStopAndTheSoundFollowsTheTrigger) {
  installAudio(engine);
  auto* source = gunObject->addComponent<AudioSource>();
  // Nothing but the trigger may start the sound, and it must loop because the clip lasts just 0.3
  // s.
  source->setPlayOnAwake(false);
  source->setLoop(true);
  source->setClip(AudioClip::tone("rattle", 0.3f, 300));
  AutoFire* gun = autoFire();
  frame();
  engine.time().timeScale = 0;
  gun->OnStartFire();
  EXPECT_FALSE(gun->firing);
  engine.time().timeScale = 1;
  gun->OnStartFire();
  EXPECT_TRUE(source->isPlaying());
  engine.time().timeScale = 0;
  // Releasing the trigger during a pause must end the firing, the sound and the flash, or the gun
  // would carry on by itself when the game resumes.
  gun->OnStopFire();
  EXPECT_FALSE(gun->firing);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(flash->activeSelf());
}

TEST_F(AutoFireTest, AGunWithoutABulletTemplateWarnsAndStillHits) {
  AutoFire* gun = autoFire(false);
  // The warning is due at creation, before the first frame. Damage comes from the ray, so the
  // missing bullet costs only the visible shot.
  EXPECT_EQ(warnings("AutoFire on Gun has no bullet template"), 1);
  frame();
  gun->OnStartFire();
  frames(5);
  EXPECT_LT(crateHealth->health, 100.0f);
}

TEST_F(AutoFireTest, TheRayReportsTheNearestSolidAndNothingInTheOpen) {
  auto* ray = gunObject->addComponent<game::PerFrameRaycast>();
  frame();
  game::RayHitInfo hit = ray->GetHitInfo();
  ASSERT_TRUE(hit.hit);
  // From the crate's centre at 5.5, take half its depth and the muzzle's 0.6: 4.4 m. The normal
  // points back at the gun, towards -z.
  EXPECT_NEAR(hit.distance, 5.5f - 0.5f - 0.6f, 1e-3f);
  EXPECT_EQ(hit.transform.get(), crate);
  EXPECT_EQ(hit.rigidbody.get(), crate->getComponent<RigidBody>());
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  crate->setActive(false);
  frame();
  EXPECT_FALSE(ray->GetHitInfo().hit);
}

TEST_F(AutoFireTest, TheSightReachesTheWallAndLaysItsDotJustOffIt) {
  SceneObject* dot = engine.createObject("Dot");
  auto* dotRenderer = dot->addComponent<MeshRenderer>();
  // The laser sits at the gun's own origin and its line is in local space, so the z of the line's
  // end is the distance to the hit.
  SceneObject* laser = engine.createObject("Laser", gunObject);
  auto* line = laser->addComponent<LineRenderer>();
  auto material = Material::create(nullptr, "LaserMaterial");
  line->materials = {material};
  auto* ray = laser->addComponent<game::PerFrameRaycast>();
  auto* scope = laser->addComponent<game::LaserScope>();
  scope->pointer = dot;
  crate->setPosition({0, 1, 5.6f + 0.5f});  // its face 5 m from the gun
  frames(3);
  ASSERT_TRUE(ray->GetHitInfo().hit);
  EXPECT_NEAR(line->position(1).z, 5.0f, 1e-3f);
  EXPECT_FALSE(line->useWorldSpace);
  std::shared_ptr<Material> own = line->material();
  // The texture repeats once every 10 m: 5 m gives 0.5 here, and the 200 m of a miss give 20
  // below.
  EXPECT_NEAR(own->mainTextureScale().x, 0.5f, 1e-4f);
  EXPECT_NEAR(own->textureScale("_NoiseTex").x, 0.5f, 1e-4f);
  EXPECT_NEAR(own->textureScale("_NoiseTex").y, 1.0f, 1e-4f);
  Vec3 wallPoint(0, 1, 5.6f);
  // The dot lies one hundredth of the way back to the laser, here 0.05 m in front of the wall.
  Vec3 expected = wallPoint + (laser->position() - wallPoint) * 0.01f;
  EXPECT_NEAR(glm::length(dot->position() - expected), 0.0f, 1e-3f);
  EXPECT_NEAR(dot->eulerAngles().x, 90.0f, 0.01f);
  EXPECT_TRUE(dotRenderer->enabled());
  EXPECT_GE(line->startWidth, 0.0f);
  EXPECT_LE(line->startWidth, scope->maxWidth + 1e-6f);

  // With nothing to hit, the line runs to its full 200 m and the dot must disappear, as there is
  // no surface to lay it on.
  crate->setActive(false);
  frame();
  EXPECT_NEAR(line->position(1).z, 200.0f, 1e-3f);
  EXPECT_NEAR(own->mainTextureScale().x, 20.0f, 1e-3f);
  EXPECT_FALSE(dotRenderer->enabled());
}

TEST_F(AutoFireTest, TheMuzzleFlashFlickersInSizeAndTwist) {
  // Pitch and yaw are given values other than zero, so the loop can tell that the flicker changes
  // the roll and leaves these two alone.
  flash->setLocalEulerAngles({10, 20, 0});
  flash->addComponent<game::MuzzleFlashAnimate>();
  // Both start outside the allowed sizes, so the first frame sets them.
  float smallest = 10, largest = 0;
  for (int i = 0; i < 50; ++i) {
    frame();
    Vec3 s = flash->localScale();
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.y, s.z);
    smallest = std::min(smallest, s.x);
    largest = std::max(largest, s.x);
    Vec3 e = flash->localEulerAngles();
    EXPECT_NEAR(e.x, 10, 0.01f);
    EXPECT_NEAR(e.y, 20, 0.01f);
    EXPECT_LE(e.z, 90.01f);
  }
  EXPECT_GE(smallest, 0.5f);
  EXPECT_LE(largest, 1.5f);
  // Sizes may lie between 0.5 and 1.5. A spread of more than half that range over fifty frames
  // shows that the size really changes.
  EXPECT_GT(largest - smallest, 0.5f);
}

}  // namespace
