// The hacking terminal: the player's stay drains the terminal's health and its progress
// clip follows, whether or not the terminal is switched on.

#include "platform/animation/animation.h"
#include "puzzles/TerminalHack.h"
#include "robots/Health.h"
#include "puzzles/door_artefact_fixture.h"

namespace {

using namespace platform;
using door_artefact_test::DoorArtefactTest;

// The terminal has 10 health and a child screen whose clip moves it along x from 0 to 1. Tests put
// the player on the terminal, let time pass and then compare the health left with the screen's x,
// which stands for the share already hacked.
struct TerminalTest : DoorArtefactTest {
  SceneObject* terminal = nullptr;
  SceneObject* screen = nullptr;
  game::Health* health = nullptr;
  game::TerminalHack* hack = nullptr;
  SceneObject* player = nullptr;

  void SetUp() override {
    DoorArtefactTest::SetUp();
    terminal = volume("Terminal", "", {0, 0, 0});
    health = terminal->addComponent<game::Health>();
    health->maxHealth = 10;
    health->health = 10;
    screen = engine.createObject("Screen", terminal);
    auto clip = std::make_shared<AnimationClip>("Progress", 2.0f);
    // The curve is linear over the clip's 2 seconds, so x reads directly as progress: with 5 of 10
    // health left the clip stands at 1 s and x is 0.5.
    clip->setCurve("", ClipChannel::PositionX, AnimationCurve::linear(0, 0, 2, 1));
    auto* anim = screen->addComponent<Animation>();
    // If the clip played by itself, x would move with time instead of following the health.
    anim->playAutomatically = false;
    anim->clip = clip;
    hack = terminal->addComponent<game::TerminalHack>();
    player = body("Player", "Player");
    frame();
  }
  float progress() const { return screen->localPosition().x; }
};

TEST_F(TerminalTest, StandingAtItDrainsTheHealthInTenSecondsAndTheClipEndsThere) {
  EXPECT_FALSE(hack->enabled()) << "idle until OnHacking";
  EXPECT_NEAR(progress(), 0.0f, 1e-5f) << "a full terminal shows the clip's start";
  player->setPosition({0, 0, 0});
  hack->OnHacking();
  runUntil(now() + 5.0);
  EXPECT_NEAR(health->health, 5.0f, 0.1f);
  EXPECT_TRUE(hack->enabled());
  EXPECT_NEAR(progress(), 0.5f, 0.02f) << "the clip follows the drain";
  // The stay now adds up to 10.1 s at one health a second, so an exact 0 below also shows that the
  // drain stops there and does not go on to -0.1.
  runUntil(now() + 5.1);
  EXPECT_EQ(health->health, 0.0f);
  EXPECT_NEAR(progress(), 1.0f, 1e-4f);
  EXPECT_FALSE(hack->enabled()) << "a fully hacked terminal switches off";
}

TEST_F(TerminalTest, DrainingGoesOnWhileOffButTheClipStaysFrozen) {
  player->setPosition({0, 0, 0});
  runUntil(now() + 2.0);
  EXPECT_NEAR(health->health, 8.0f, 0.1f);
  EXPECT_NEAR(progress(), 0.0f, 1e-5f);
  // No frame runs between this call and the check, so OnHacking itself must set the clip: 2 of 10
  // health drained gives 0.2.
  hack->OnHacking();
  EXPECT_NEAR(progress(), 0.2f, 0.02f) << "switching on shows the progress at once";
}

TEST_F(TerminalTest, OnlyThePlayerHacks) {
  // The body and its place are the same as in the draining tests, which leaves the tag as the one
  // difference.
  player->setTag("Crate");
  player->setPosition({0, 0, 0});
  runUntil(now() + 1.0);
  EXPECT_EQ(health->health, 10.0f);
}

TEST_F(TerminalTest, HackingAFullTerminalSwitchesOffTheNextFrame) {
  hack->OnHacking();
  EXPECT_TRUE(hack->enabled());
  frame();
  EXPECT_FALSE(hack->enabled());
}

TEST_F(TerminalTest, CompletingStopsTheClipAndSwitchesOff) {
  auto* speaker = terminal->addComponent<AudioSource>();
  speaker->setClip(AudioClip::silence("done", 1.0f));
  // The clip is started by hand so that the check below can see it being stopped.
  screen->getComponent<Animation>()->play();
  hack->OnHacking();
  hack->OnHackingCompleted();
  EXPECT_FALSE(hack->enabled());
  EXPECT_TRUE(speaker->isPlaying());
  EXPECT_FALSE(screen->getComponent<Animation>()->isPlaying());
}

TEST_F(TerminalTest, ATerminalWithoutHealthOrClipDoesNothing) {
  // This volume has neither Health nor an animated child, and it lies 10 m from the fixture's
  // terminal, so the player stands in this one alone.
  SceneObject* bare = volume("Bare", "", {10, 0, 0});
  auto* h = bare->addComponent<game::TerminalHack>();
  player->setPosition({10, 0, 0});
  frames(10);
  h->OnHacking();
  h->UpdateHackingProgress();
  frame();
  EXPECT_FALSE(h->enabled());
}

}  // namespace
