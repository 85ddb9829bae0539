// The player's hit points: death at exactly 0, overshoot below 0 corrected a frame later,
// layer 9 and the character motor's control flag after death.

#include <gtest/gtest.h>

#include "platform/packages/character_motor.h"
#include "player/PlayerHealth.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::PlayerHealth;

struct HealthTest : PlayerWorld {
  SceneObject* body = object("Player", Vec3(0, 1, 0));
  CharacterMotor* motor = nullptr;
  PlayerHealth* health = nullptr;

  HealthTest() {
    wall("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    body->setTag("Player");
    body->setLayer(8);
    body->addComponent<CharacterController>();
    motor = body->addComponent<CharacterMotor>();
    health = body->addComponent<PlayerHealth>();
  }
  bool dead() const { return body->layer() == PlayerHealth::kDeadLayer && !motor->canControl; }
};

TEST_F(HealthTest, DeathStartsAtExactlyZero) {
  struct Case {
    float health;
    bool dead;
    float after;  // health after the next frame
  };
  const Case cases[] = {{100, false, 100}, {0.01f, false, 0.01f}, {0, true, 0}, {-0.01f, true, 0}, {-50, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    body->setLayer(8);
    motor->canControl = true;
    health->health = c.health;
    frames(1);
    EXPECT_EQ(dead(), c.dead);
    EXPECT_EQ(health->health, c.after);
    EXPECT_EQ(body->layer(), c.dead ? 9 : 8);
  }
}

TEST_F(HealthTest, SubtractHealthByMessageDoesNotClampOrCheckTheSign) {
  frames(1);
  body->sendMessage("SubtractHealth", 30.0f);
  EXPECT_FLOAT_EQ(health->health, 70);
  body->sendMessage("SubtractHealth", -5.0f);  // a negative amount heals
  EXPECT_FLOAT_EQ(health->health, 75);
  body->sendMessage("SubtractHealth", 10);  // an int argument counts too
  EXPECT_FLOAT_EQ(health->health, 65);
}

TEST_F(HealthTest, TwoHitsInOneFrameStayNegativeUntilTheNextFrame) {
  frames(1);
  body->sendMessage("SubtractHealth", 60.0f);
  body->sendMessage("SubtractHealth", 60.0f);
  EXPECT_FLOAT_EQ(health->health, -20);
  EXPECT_TRUE(motor->canControl);
  frames(1);
  EXPECT_EQ(health->health, 0);
  EXPECT_TRUE(dead());
}

TEST_F(HealthTest, AfterDeathNothingComesBack) {
  health->health = 5;
  frames(1);
  body->sendMessage("SubtractHealth", 5.0f);
  frames(1);
  ASSERT_TRUE(dead());
  for (float hit : {10.0f, 0.0f, 100.0f}) {
    body->sendMessage("SubtractHealth", hit);
    frames(1);
    EXPECT_EQ(health->health, 0);
    EXPECT_TRUE(dead());
  }
  // Whoever gives control back or moves the layer is overruled in the next frame.
  motor->canControl = true;
  body->setLayer(0);
  frames(1);
  EXPECT_TRUE(dead());
}

TEST_F(HealthTest, DeadPlayerNoLongerWalks) {
  // The motor walks from "Vertical"; W held for a while moves the body forward.
  auto* src2 = src;
  src2->next.keysHeld = {"w"};
  frames(30);
  const float walked = body->position().z;
  EXPECT_GT(walked, 0.5f);
  health->health = 0;
  frames(2);
  const Vec3 at = body->position();
  frames(30);
  EXPECT_NEAR(body->position().z, at.z, 1e-3f);
}

TEST_F(HealthTest, MissingMotorIsWarnedOnceAndTheRestStillHappens) {
  SceneObject* other = object("Lonely");
  auto* h = other->addComponent<PlayerHealth>();
  h->health = 0;
  frames(3);
  EXPECT_EQ(other->layer(), 9);
  int warnings = 0;
  for (const LogLine& l : logs.lines())
    if (l.level == LogLevel::Warning && l.text.find("Lonely") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace player_test
