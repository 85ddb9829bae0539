// The built game, headless, playing the steps demo from its input script: the rig walks off
// the concrete floor (known by its surface number) onto the planks (known by their texture)
// with each floor's own step sounds, then empties its pistol, reloads from the belt on the
// next pull, reloads once more by key with the last spare clip and is refused the third time.

#include <gtest/gtest.h>

#include <set>

#include "demo_run.h"

namespace {

using demo_test::DemoRun;
using demo_test::Snapshot;

const char* kRig = "Player";
const char* kGun = "Player/Camera/Weapon";
const char* kFlash = "Player/Camera/Weapon/MuzzleFlash";

struct StepsDemo : ::testing::Test {
  static inline DemoRun run;
  // Walking on concrete, on planks; the first shot's flash and after it; empty; reloading;
  // reloaded; three shots later; after the key reload; after the refused one.
  static void SetUpTestSuite() {
    run = demo_test::playDemo("steps_demo", 12, {1.2, 2.8, 3.53, 3.7, 6.5, 7.2, 8.0, 9.0, 10.6, 11.9});
  }
  static const Snapshot& at(size_t i) { return run.at[i]; }
  static int ammo(size_t i) { return at(i).value(kGun, "FirstPersonWeapon", "ammoCount").get<int>(); }
  static int spareClips(size_t i) { return at(i).value(kRig, "SimpleInventory", "clips").get<int>(); }
  static int shots(size_t i) { return at(i).value(kGun, "WeaponShooter", "shots").get<int>(); }
  static std::string lastStep(size_t i) {
    const auto v = at(i).value(kRig, "SurfaceFootstepManager", "m_LastPlayedSound");
    return v.is_string() ? v.get<std::string>() : "";
  }
  static int steps(size_t i) { return at(i).value(kRig, "SurfaceFootstepManager", "stepsPlayed").get<int>(); }
};

TEST_F(StepsDemo, RunsCleanly) {
  EXPECT_EQ(run.game.exitCode, 0) << run.game.output;
  EXPECT_EQ(run.complaints(), std::vector<std::string>{});
  ASSERT_EQ(run.at.size(), 10u);
  for (auto& s : run.at) EXPECT_TRUE(s.has(kGun));
}

TEST_F(StepsDemo, EachFloorSoundsItsOwnSteps) {
  EXPECT_LT(at(0).position(kRig)[2], 7.5f) << "still on the concrete";
  EXPECT_GT(at(1).position(kRig)[2], 8.5f) << "on the planks";
  const std::set<std::string> concrete = {"step_concrete_1", "step_concrete_2"};
  const std::set<std::string> wood = {"step_wood_1", "step_wood_2"};
  EXPECT_TRUE(concrete.count(lastStep(0))) << lastStep(0);
  EXPECT_TRUE(wood.count(lastStep(1))) << lastStep(1);
  EXPECT_GT(steps(0), 1);
  EXPECT_GT(steps(1), steps(0) + 3) << "steps all the way";
  EXPECT_EQ(steps(4), steps(3)) << "no steps while standing to shoot";
  EXPECT_EQ(at(0).value(kRig, "AudioSource", "clip"), lastStep(0)) << "played on the rig's own source";
}

TEST_F(StepsDemo, TheFlashShowsAtTheShotAndIsDarkATenthOfASecondLater) {
  EXPECT_EQ(shots(2), 1);
  EXPECT_EQ(at(2).value(kFlash, "MeshRenderer", "enabled"), true);
  EXPECT_EQ(at(2).value(kFlash, "Light", "enabled"), true);
  EXPECT_GT(at(2).value(kFlash, "MuzzleFlashFade", "m_Color")[3].get<float>(), 0.1f);
  EXPECT_EQ(at(3).value(kFlash, "MeshRenderer", "enabled"), false);
  EXPECT_EQ(at(3).value(kFlash, "Light", "enabled"), false);
  EXPECT_EQ(at(0).value(kFlash, "MeshRenderer", "enabled"), false) << "dark before the first shot";
}

TEST_F(StepsDemo, TwelveShotsEmptyThePistolAndThePullAfterReloadsFromTheBelt) {
  EXPECT_EQ(ammo(0), 12);
  EXPECT_EQ(ammo(4), 0);
  EXPECT_EQ(shots(4), 12);
  EXPECT_EQ(spareClips(4), 2);
  // The empty pull starts the reload: the clip leaves the belt at once, the rounds come later.
  EXPECT_EQ(ammo(5), 0);
  EXPECT_EQ(spareClips(5), 1);
  EXPECT_EQ(shots(5), 12);
  EXPECT_EQ(ammo(6), 12);
  EXPECT_EQ(spareClips(6), 1);
}

TEST_F(StepsDemo, TheKeyReloadsWithTheLastClipAndAnEmptyBeltRefuses) {
  EXPECT_EQ(ammo(7), 9);
  EXPECT_EQ(ammo(8), 12);
  EXPECT_EQ(spareClips(8), 0);
  EXPECT_EQ(ammo(9), 11) << "the refused reload leaves the pistol as it was";
  EXPECT_EQ(spareClips(9), 0);
  EXPECT_EQ(shots(9), 16);
  EXPECT_EQ(at(9).value(kGun, "FirstPersonWeapon", "clipCount"), 3) << "with a belt the pistol's own clips stay";
}

}  // namespace
