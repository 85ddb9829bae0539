// The first-person rig's event handler and parts: the reload activity through its naming
// conventions (as the game's reloader uses it), values, attempts and listeners, the weapon
// shooter's messages to the muzzle flash, the damage handler and the step notification.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/packages/character_motor.h"
#include "platform/packages/first_person.h"

namespace platform {
namespace {

// The game's reload logic, written against the handler as the game writes it.
class TestReloader : public Component {
public:
  static constexpr const char* kTypeName = "TestReloader";
  // Start and stop notices return nothing and are plain messages. The condition and the value
  // return a result to the handler, so they are declared as listener answers instead.
  static void reflect(TypeBuilder<TestReloader>& t) {
    t.message("OnStart_Reload", &TestReloader::OnStart_Reload);
    t.message("OnStop_Reload", &TestReloader::OnStop_Reload);
    ListenerAnswers<TestReloader>()
        .answer("CanStart_Reload", &TestReloader::CanStart_Reload)
        .answer("OnValue_CurrentWeaponReloadDuration", &TestReloader::OnValue_CurrentWeaponReloadDuration);
  }
  float ReloadDuration = 1.5f;
  float animationLength = 0.7f;  // stands in for the reload clip
  std::vector<std::string> heard;
  PlayerEvents* m_Player = nullptr;

  // Looks the handler up once, at creation, so it must already exist by then. That is why the
  // fixture adds it to the player before it builds the weapon. Without a handler the component
  // does not register at all.
  void onCreate() override { m_Player = findPlayerEvents(object()); }
  void onEnable() override {
    if (m_Player) m_Player->registerListener(*this);
  }
  // Mirrors the registration, so a disabled reloader is neither asked nor told anything.
  void onDisable() override {
    if (m_Player) m_Player->unregisterListener(*this);
  }
  // Decides whether a reload may start. An unwielded weapon refuses. With an inventory the result
  // is whether a clip could be taken, and the weapon's own counts are ignored. Otherwise a full
  // weapon refuses and at least one clip is needed. A maximum of 0 means no limit and skips the
  // fullness check: 12 of 12 refuses, while 0 of 0 with one clip starts.
  bool CanStart_Reload() {
    heard.push_back("CanStart");
    if (!m_Player->value(PlayerEvents::kCurrentWeaponWielded, false)) return false;
    // This question has a side effect: a yes has already spent a clip from the inventory, so it
    // must be asked only when a start really follows.
    if (object().root().getComponent<SimpleInventory>()) return m_Player->attempt(PlayerEvents::kRemoveClip);
    int max = m_Player->value(PlayerEvents::kCurrentWeaponMaxAmmoCount, 0);
    if (max != 0 && m_Player->value(PlayerEvents::kCurrentWeaponAmmoCount, 0) == max) return false;
    return m_Player->value(PlayerEvents::kCurrentWeaponClipCount, 0) > 0;
  }
  void OnStart_Reload() {
    heard.push_back("OnStart");
    PlayerActivity& reload = m_Player->activity(PlayerEvents::kReload);
    // The handler passes this question to its listeners, and this component answers it with
    // `ReloadDuration`. The default of 0 leads to the fallback below, just as an answer of 0 does.
    reload.setAutoDuration(m_Player->value(PlayerEvents::kCurrentWeaponReloadDuration, 0.0f));
    if (reload.autoDuration() == 0) reload.setAutoDuration(animationLength);
  }
  // The weapon's name is read at the end of the reload, and an empty one skips the ammunition
  // request. The refill is attempted in either case, and the results of both attempts are ignored.
  void OnStop_Reload() {
    heard.push_back("OnStop");
    std::string name = m_Player->value(PlayerEvents::kCurrentWeaponName, "");
    if (!name.empty()) m_Player->attempt(PlayerEvents::kAddAmmo, name);
    m_Player->attempt(PlayerEvents::kRefillCurrentWeapon);
  }
  float OnValue_CurrentWeaponReloadDuration() const { return ReloadDuration; }
};

// A muzzle flash that notes what the shooter sends it.
class TestFlash : public Component {
public:
  static constexpr const char* kTypeName = "TestFlash";
  static void reflect(TypeBuilder<TestFlash>& t) {
    t.message("Shoot", &TestFlash::Shoot).message("SetFadeSpeed", &TestFlash::SetFadeSpeed);
  }
  int shots = 0;
  std::vector<float> fadeSpeeds;
  void Shoot() { ++shots; }
  void SetFadeSpeed(float v) { fadeSpeeds.push_back(v); }
};

// Hears the death activity.
class TestDeathWatch : public Component {
public:
  static constexpr const char* kTypeName = "TestDeathWatch";
  static void reflect(TypeBuilder<TestDeathWatch>& t) { t.message("OnStart_Death", &TestDeathWatch::died); }
  int deaths = 0;
  void died() { ++deaths; }
};

COGMARCH_REGISTER(TestReloader)
COGMARCH_REGISTER(TestFlash)
COGMARCH_REGISTER(TestDeathWatch)

struct ButtonSource : InputSource {
  InputFrame next;
  // Hands out the same state each frame until the test edits `next`, keeping the caller's frame
  // number.
  void sample(InputFrame& f, double) override {
    int64_t n = f.frame;
    f = next;
    f.frame = n;
  }
};

// Player (handler, optional inventory) / Weapon (weapon, reloader, shooter) / Flash.
struct RigFixture : ::testing::Test {
  Engine engine;
  LogCapture log{engine.log()};
  ButtonSource* src = nullptr;
  // The pointers from here down are null until `build` runs, and a later `build` replaces them.
  // They do not own what they point to.
  SceneObject* player = nullptr;
  PlayerEvents* events = nullptr;
  FirstPersonWeapon* weapon = nullptr;
  TestReloader* reloader = nullptr;
  WeaponShooter* shooter = nullptr;
  TestFlash* flash = nullptr;

  RigFixture() {
    auto s = std::make_unique<ButtonSource>();
    src = s.get();
    installInput(engine).setSource(std::move(s));
  }
  // Must be called before the helpers below are used. The handler comes first because the parts on
  // the weapon look for it when they are created. `inventoryClips` has no effect without an
  // inventory.
  void build(bool withInventory, int inventoryClips = 0) {
    player = engine.createObject("Player");
    player->setTag("Player");
    events = player->addComponent<PlayerEvents>();
    if (withInventory) player->addComponent<SimpleInventory>()->clips = inventoryClips;
    SceneObject* gun = engine.createObject("Weapon", player);
    weapon = gun->addComponent<FirstPersonWeapon>();
    weapon->weaponName = "Pistol";
    reloader = gun->addComponent<TestReloader>();
    SceneObject* f = engine.createObject("Flash", gun);
    flash = f->addComponent<TestFlash>();
    shooter = gun->addComponent<WeaponShooter>();
    shooter->muzzleFlash = f;
  }
  void setWeapon(int ammo, int max, int clips) {
    weapon->ammoCount = ammo;
    weapon->maxAmmoCount = max;
    weapon->clipCount = clips;
  }
  // Fetched anew on each call, because rebuilding the rig replaces the handler that owns the
  // activity.
  PlayerActivity& reload() { return events->activity(PlayerEvents::kReload); }
  void frame() { engine.runFrame(1.0f / 60.0f); }
  // Runs frames until the reload ends; returns the game time it ended at.
  double runReload() {
    // The limit of 600 frames is ten seconds, well beyond the durations used here, so a reload
    // that never ended would fail a check rather than loop forever.
    for (int i = 0; i < 600 && reload().active(); ++i) frame();
    return engine.time().time;
  }
};

TEST_F(RigFixture, AReloadAsksItsConditionStartsRunsForTheReportedDurationAndMovesTheAmmunition) {
  build(false);
  setWeapon(2, 12, 3);
  frame();
  ASSERT_TRUE(reload().tryStart());
  EXPECT_EQ(reloader->heard, (std::vector<std::string>{"CanStart", "OnStart"}));
  EXPECT_TRUE(events->isActive(PlayerEvents::kReload));
  EXPECT_FLOAT_EQ(reload().autoDuration(), 1.5f);  // answered by the reloader itself
  // The activity refuses by itself while it runs. The list checked further down still holds a
  // single "CanStart", so the condition was not even asked this time.
  EXPECT_FALSE(reload().tryStart()) << "no second start while reloading";
  double started = reload().startTime();

  double ended = runReload();
  // The end falls on the first frame at or after the duration, so it comes between 1.5 s and one
  // frame later, about 1.517 s.
  EXPECT_GE(ended - started, 1.5 - 1e-6);
  EXPECT_LT(ended - started, 1.5 + 1.0 / 60 + 1e-6);
  EXPECT_EQ(reloader->heard, (std::vector<std::string>{"CanStart", "OnStart", "OnStop"}));
  // The magazine is filled up to its maximum, from 2 to 12 and not to 14, at the price of one
  // clip, from 3 to 2.
  EXPECT_EQ(weapon->ammoCount, 12);
  EXPECT_EQ(weapon->clipCount, 2);
}

TEST_F(RigFixture, TheReloadConditionFollowsTheWeaponAndTheInventory) {
  struct Case {
    const char* what;
    bool inventory;
    int inventoryClips;
    bool wielded;
    int ammo, max, clips;
    bool starts;
    // Compared only in the cases that have an inventory.
    int inventoryAfterStart;
  };
  // Each refusing row without an inventory breaks one condition and satisfies the others. In the
  // first inventory row the weapon is full and has no clips, yet the reload starts, because the
  // inventory alone decides; its clips go from 2 to 1.
  const Case cases[] = {
      {"weapon not wielded", false, 0, false, 2, 12, 3, false, 0},
      {"full weapon", false, 0, true, 12, 12, 3, false, 0},
      {"no clips left", false, 0, true, 2, 12, 0, false, 0},
      {"no magazine limit: reloads while it has clips", false, 0, true, 0, 0, 1, true, 0},
      {"inventory with a clip: taken at the start", true, 2, true, 12, 12, 0, true, 1},
      {"empty inventory", true, 0, true, 2, 12, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed at once rather than later, so the rig of the previous case, which has the same name
    // and tag, is gone before the new one is built.
    if (SceneObject* old = engine.find("Player")) engine.destroyNow(old);
    build(c.inventory, c.inventoryClips);
    weapon->wielded = c.wielded;
    setWeapon(c.ammo, c.max, c.clips);
    EXPECT_EQ(reload().tryStart(), c.starts);
    if (c.inventory) {
      EXPECT_EQ(player->getComponent<SimpleInventory>()->clips, c.inventoryAfterStart);
    }
  }
}

TEST_F(RigFixture, WithAnInventoryTheReloadPaysAtTheStartAndTheWeaponKeepsItsOwnClips) {
  build(true, 1);
  setWeapon(3, 12, 5);
  ASSERT_TRUE(reload().tryStart());
  // The clip is already gone although the reload has not run yet: it was taken by the start
  // condition.
  EXPECT_EQ(player->getComponent<SimpleInventory>()->clips, 0);
  runReload();
  EXPECT_EQ(weapon->ammoCount, 12);
  // Without an inventory the weapon would have paid one of its clips; here all 5 remain.
  EXPECT_EQ(weapon->clipCount, 5);
  // The weapon is full as well, but with an inventory the reloader does not look at that, so the
  // refusal comes from the failed clip removal.
  EXPECT_FALSE(reload().tryStart()) << "the inventory is empty now";
}

TEST_F(RigFixture, AReportedDurationOfZeroFallsBackToTheAnimationLength) {
  build(false);
  setWeapon(0, 12, 1);
  // The reloader now reports 0, which it then takes as a missing duration and replaces with its
  // animation length of 0.7.
  reloader->ReloadDuration = 0;
  frame();
  ASSERT_TRUE(reload().tryStart());
  EXPECT_FLOAT_EQ(reload().autoDuration(), 0.7f);
  double ended = runReload();
  // The start time can still be read after the activity has ended. The tolerance is one frame,
  // because the end falls on a frame boundary.
  EXPECT_NEAR(ended - reload().startTime(), 0.7, 1.0 / 60 + 1e-6);
}

TEST_F(RigFixture, OnlyRegisteredListenersAreAskedAndTold) {
  build(false);
  setWeapon(12, 12, 3);  // the reloader would refuse: full
  EXPECT_FALSE(reload().tryStart());
  reloader->setEnabled(false);  // unregisters
  // Drops the "CanStart" left by the refused attempt, so the emptiness check below covers only
  // what happens after the component is disabled.
  reloader->heard.clear();
  EXPECT_TRUE(reload().tryStart()) << "nobody left to refuse";
  // Stopping also notifies listeners, so the check that follows covers the start, its condition
  // and the stop.
  reload().stop();
  EXPECT_TRUE(reloader->heard.empty());
  EXPECT_FALSE(events->isListener(*reloader));
  EXPECT_TRUE(events->isListener(*weapon));

  // Values and attempts nobody answers read as their defaults and fail.
  weapon->wielded = false;
  EXPECT_EQ(events->value(PlayerEvents::kCurrentWeaponName, "none"), "none");
  // Asked without a default, an unanswered value comes back as the empty alternative of the
  // variant.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(events->value(PlayerEvents::kCurrentWeaponAmmoCount)));
  EXPECT_FALSE(events->attempt(PlayerEvents::kRefillCurrentWeapon));
  EXPECT_FALSE(events->attempt(PlayerEvents::kRemoveClip));
  weapon->wielded = true;
  EXPECT_EQ(events->value(PlayerEvents::kCurrentWeaponName, "none"), "Pistol");
  EXPECT_FLOAT_EQ(events->value(PlayerEvents::kCurrentWeaponAmmoCount, 0.0f), 12.0f);  // int read as float
  // The weapon accepts ammunition under its own name only.
  EXPECT_FALSE(events->attempt(PlayerEvents::kAddAmmo, "Shotgun"));
  EXPECT_TRUE(events->attempt(PlayerEvents::kAddAmmo, "Pistol"));

  // The reloader has already unregistered, so what this checks is that the weapon leaves the list
  // when its object is destroyed.
  engine.destroyNow(&weapon->object());
  EXPECT_TRUE(events->listeners().empty());
}

TEST_F(RigFixture, TheShooterSendsShootOnEveryShotAndItsFadeSpeedOnRefresh) {
  build(false);
  // Set before the first frame, so that the refresh at the start already sends this value.
  shooter->fadeSpeed = 0.05f;
  setWeapon(5, 12, 1);
  frame();  // start: the first refresh
  EXPECT_EQ(flash->fadeSpeeds, std::vector<float>{0.05f});

  src->next.mousePresent = true;
  src->next.buttonsHeld[0] = true;  // "Fire1"
  // At 8 shots per second the five rounds are gone after a little over half a second, so the
  // trigger is held on an empty weapon for the rest of the second.
  engine.runSeconds(1.0);
  // 8 shots per second, but only 5 rounds; then holding fire on an empty weapon does not
  // reload (only a fresh press does).
  EXPECT_EQ(flash->shots, 5);
  EXPECT_EQ(weapon->ammoCount, 0);
  EXPECT_FALSE(reload().active());

  // One frame with the button up makes the next frame a new press, which is what asks for the
  // reload.
  src->next.buttonsHeld[0] = false;
  frame();
  src->next.buttonsHeld[0] = true;
  frame();
  EXPECT_TRUE(reload().active()) << "a press on an empty weapon reloads";
  // Released for the whole reload, so that no shot is taken from the refilled magazine before it
  // is counted.
  src->next.buttonsHeld[0] = false;
  runReload();
  EXPECT_EQ(weapon->ammoCount, 12);
  src->next.buttonsHeld[0] = true;
  frame();
  EXPECT_EQ(flash->shots, 6);
  EXPECT_EQ(weapon->ammoCount, 11);

  shooter->setEnabled(false);
  shooter->setEnabled(true);
  // One entry came from the start and one from switching the shooter on again.
  EXPECT_EQ(flash->fadeSpeeds.size(), 2u);
}

TEST_F(RigFixture, NoShotWhileReloading) {
  build(false);
  setWeapon(6, 12, 2);
  ASSERT_TRUE(reload().tryStart());
  // Rounds are left in the magazine, so only the running reload can be the reason for refusing.
  EXPECT_FALSE(shooter->fire());
  EXPECT_EQ(flash->shots, 0);
  EXPECT_EQ(weapon->ammoCount, 6);
}

TEST_F(RigFixture, TheDamageHandlerAnswersDamageAndTheDeathTakesControlOnce) {
  build(false);
  auto* handler = player->addComponent<PlayerDamageHandler>();
  auto* motor = player->addComponent<CharacterMotor>();
  auto* watch = player->addComponent<TestDeathWatch>();
  // This component does not register itself as the reloader does, so the test has to.
  events->registerListener(*watch);
  handler->health = 1.0f;

  EXPECT_TRUE(player->sendMessage("Damage", 0.5f, true));
  EXPECT_FLOAT_EQ(handler->health, 0.5f);
  EXPECT_TRUE(motor->canControl);
  // The second hit brings health to exactly 0, which already counts as dead.
  player->sendMessage("Damage", 0.5f, true);
  EXPECT_TRUE(handler->isDead());
  EXPECT_FLOAT_EQ(handler->health, 0.0f);
  EXPECT_FALSE(motor->canControl);
  // A hit after death must not start the death activity again, so the watcher still counts one.
  player->sendMessage("Damage", 3.0f, true);
  EXPECT_EQ(watch->deaths, 1);
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST(StepNotificationTest, OneEntryPerOwnerAndDestroyedOwnersDrop) {
  Engine engine;
  // The two components serve only as owners for the entries; their own messages play no part.
  SceneObject* o = engine.createObject("Feet");
  auto* a = o->addComponent<TestFlash>();
  auto* b = o->addComponent<TestFlash>();
  StepNotification steps;
  EXPECT_TRUE(steps.empty());
  int first = 0, second = 0, third = 0;
  steps.add(*a, [&] { ++first; });
  steps.add(*a, [&] { ++second; });  // replaces a's listener
  steps.add(*b, [&] {
    ++third;
    steps.remove(*b);  // removing itself inside the notification is safe
  });
  // Three additions but two owners, since the second one for the same owner took the place of the
  // first.
  EXPECT_EQ(steps.size(), 2u);
  steps.notify();
  steps.notify();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(third, 1);
  // The other owner removed itself during the first notification, so this was the last entry left.
  o->removeComponentNow(a);
  EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace platform
