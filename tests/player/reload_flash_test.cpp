// The rig's weapon: the reloader's condition, its clip, sound and duration, the ammunition
// it moves at the end (with and without an inventory), and the muzzle flash that every shot
// shows and that fades out at the same pace at any frame rate.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/animation.h"
#include "platform/packages/first_person.h"
#include "platform/render/light.h"
#include "platform/scene/scene_store.h"
#include "player/MuzzleFlashFade.h"
#include "player/WeaponReloader.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::MuzzleFlashFade;
using game::WeaponReloader;

// Describes one variation of the scene that load() builds. The defaults give the plain rig, so a
// test names only what it changes, as in load({.inventory = 1}).
struct Rig {
  Json inventory = nullptr;        // clips in a SimpleInventory on the hero; null: none
  // Merged key by key over load()'s own entry: a key given here replaces the default and the
  // others stay. A null value replaces too, which is how a test takes the clip or the sound away.
  Json reloader = Json::object();  // adjustments to the WeaponReloader entry
  bool weaponCamera = false;
  bool flashRenderer = true;
};

// Hero (event handler, optional inventory) / Gun (weapon, shooter, reloader, sound, model)
// / Flash (quad, light, fade); optionally a weapon camera on the same rig.
struct WeaponTest : PlayerWorld {
  // These pointers are borrowed from the scene and set only by load(). After destroyNow(hero) they
  // must not be used until the next load() has filled them again.
  SceneObject* hero = nullptr;             // with its PlayerEvents
  PlayerEvents* events = nullptr;
  WeaponShooter* shooter = nullptr;         // the gun's parts
  FirstPersonWeapon* weapon = nullptr;
  AudioSource* gunSound = nullptr;
  WeaponReloader* reloader = nullptr;
  MuzzleFlashFade* flash = nullptr;         // on the gun's child

  WeaponTest() { installAnimation(engine); }

  // Writes the scene as JSON, loads it, looks up the parts and runs one frame, so a test begins
  // with components that have been through a frame. An earlier hero is not removed here. Since the
  // parts are found by the name Hero, a test that loads twice destroys the old one first.
  void load(const Rig& s = {}) {
    Json heroComponents = Json::array({{{"type", "PlayerEvents"}}});
    // Null adds no component, while 0 adds an inventory that is empty. The two behave differently:
    // with 0 a reload is refused even if the weapon has clips of its own.
    if (!s.inventory.is_null()) heroComponents.push_back({{"type", "SimpleInventory"}, {"clips", s.inventory}});
    Json reload = {{"type", "WeaponReloader"}, {"SoundReload", "Clack"}, {"AnimationReload", "ReloadClip"},
                   {"ReloadDuration", 1.5}};
    for (auto it = s.reloader.begin(); it != s.reloader.end(); ++it) reload[it.key()] = it.value();
    Json flashComponents = Json::array();
    if (s.flashRenderer) {
      flashComponents.push_back({{"type", "MeshFilter"}, {"mesh", "Quad"}});
      flashComponents.push_back({{"type", "MeshRenderer"}, {"materials", {"FlashMat"}}});
    }
    flashComponents.push_back({{"type", "Light"}, {"intensity", 2}});
    flashComponents.push_back({{"type", "MuzzleFlashFade"}});
    Json children = Json::array(
        {{{"name", "Gun"},
          {"components",
           {{{"type", "FirstPersonWeapon"}, {"weaponName", "Pistol"}, {"ammoCount", 3}, {"maxAmmoCount", 12},
             {"clipCount", 2}},
            {{"type", "WeaponShooter"}, {"muzzleFlash", {{"object", "Hero/Gun/Flash"}}}, {"fadeSpeed", 0.075},
             {"automatic", false}},
            reload,
            {{"type", "AudioSource"}, {"playOnAwake", false}},
            {{"type", "Animation"}, {"playAutomatically", false}}}},
          {"children", {{{"name", "Flash"}, {"components", flashComponents}}}}}});
    // Placed beside Gun under the hero, so this camera belongs to the same rig as the flash.
    if (s.weaponCamera) children.push_back({{"name", "WeaponCamera"}});
    Json doc = {{"assets",
                 {{"sound", {{"Clack", {{"length", 0.3}}}}},
                  {"clip", {{"ReloadClip", {{"length", 0.8}}}}},
                  {"material", {{"FlashMat", {{"shader", "Transparent/Diffuse"}, {"colors", {{"_TintColor", {1, 0.8, 0.5, 1}}}}}}}}}},
                {"objects", {{{"name", "Hero"}, {"tag", "Player"}, {"components", heroComponents}, {"children", children}}}}};
    SceneLoadReport r = engine.scenes().loadFromJson(doc, "weapon");
    for (auto& e : r.errors) ADD_FAILURE() << e;
    hero = engine.find("Hero");
    events = hero->getComponent<PlayerEvents>();
    SceneObject* gun = hero->findChild("Gun");
    weapon = gun->getComponent<FirstPersonWeapon>();
    shooter = gun->getComponent<WeaponShooter>();
    reloader = gun->getComponent<WeaponReloader>();
    gunSound = gun->getComponent<AudioSource>();
    flash = gun->findChild("Flash")->getComponent<MuzzleFlashFade>();
    frame();
  }
  void frame(float step = 1.0f / 60.0f) { engine.runFrame(step); }
  PlayerActivity& reload() { return events->activity(PlayerEvents::kReload); }
  // Frames until the reload is over (or 10 s of game time); the time it ended.
  double runReload() {
    while (events->isActive(PlayerEvents::kReload) && now() < 10) frame();
    // The limit is on now() itself, not on the time since the reload began. A reload that never
    // ends then shows up as a failed check in the test instead of a hang.
    return now();
  }
  // Counts the one-shots on the gun's source whose clip is Clack. The clip pointer is tested first
  // because an entry may have none, and each match adds 1.
  int reloadSounds() const {
    int n = 0;
    for (auto& v : gunSound->playback().oneShots()) n += v.clip && v.clip->name() == "Clack";
    return n;
  }
  Light* flashLight() const { return flash->getComponent<Light>(); }
  RendererComponent* flashRenderer() const { return flash->getComponent<RendererComponent>(); }
};

// Without an inventory, a start needs a wielded weapon, room for rounds and a clip left; a maximum
// of 0 lifts the need for room. With an inventory, its clips decide in place of the weapon's: 2
// start a reload although the weapon has none, and 0 refuse it although the weapon has 3.
TEST_F(WeaponTest, TheReloadConditionFollowsTheWeaponAndTheInventory) {
  struct Case {
    const char* what;
    Json inventory;  // clips, or null for none
    bool wielded;
    int ammo, max, clips;
    bool starts;
    // Compared only in cases with an inventory. A successful tryStart() takes the clip itself, so
    // 2 becomes 1 without a frame being run.
    int inventoryAfter;
  };
  const Case cases[] = {
      {"weapon not wielded", nullptr, false, 2, 12, 3, false, 0},
      {"full weapon", nullptr, true, 12, 12, 3, false, 0},
      {"no clips left", nullptr, true, 2, 12, 0, false, 0},
      {"no magazine: reloads while it has clips", nullptr, true, 0, 0, 1, true, 0},
      {"inventory with a clip: taken at once, even for a full weapon", 2, true, 12, 12, 0, true, 1},
      {"empty inventory", 0, true, 2, 12, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (SceneObject* old = engine.find("Hero")) engine.destroyNow(old);
    load({.inventory = c.inventory});
    weapon->wielded = c.wielded;
    weapon->ammoCount = c.ammo;
    weapon->maxAmmoCount = c.max;
    weapon->clipCount = c.clips;
    EXPECT_EQ(reload().tryStart(), c.starts);
    if (!c.inventory.is_null()) {
      EXPECT_EQ(hero->getComponent<SimpleInventory>()->clips, c.inventoryAfter);
    }
  }
}

TEST_F(WeaponTest, AReloadPlaysItsClipAndSoundLastsItsDurationAndFillsTheWeaponFromAClip) {
  load();
  // A scale other than 1 shows that the sound's pitch follows it, while the reload still lasts 1.5
  // s of game time.
  engine.time().timeScale = 0.8f;
  ASSERT_TRUE(reload().tryStart());
  const double started = reload().startTime();
  EXPECT_FLOAT_EQ(reload().autoDuration(), 1.5f);
  EXPECT_EQ(reloadSounds(), 1);
  EXPECT_FLOAT_EQ(gunSound->pitch(), 0.8f);
  // The scene's Animation entry lists no clips, so this holds only if starting the reload adds
  // ReloadClip to the component.
  EXPECT_TRUE(hero->findChild("Gun")->getComponent<Animation>()->isPlaying("ReloadClip")) << "added and faded in";
  EXPECT_FALSE(shooter->fire()) << "no shot while reloading";
  const double ended = runReload();
  EXPECT_GE(ended - started, 1.5 - 1e-6);
  // The end is noticed only between frames, and at this scale a frame is 0.8 / 60, about 0.013 s
  // of game time. The margin of 0.1 s leaves room for about seven of them.
  EXPECT_LT(ended - started, 1.5 + 0.1);
  // The scene starts with 3 of 12 rounds and 2 clips. A finished reload sets the rounds to 12
  // rather than adding 12 to the 3, and uses up one clip.
  EXPECT_EQ(weapon->ammoCount, 12);
  EXPECT_EQ(weapon->clipCount, 1);
}

TEST_F(WeaponTest, WithAnInventoryTheClipComesFromItAtTheStartAndTheWeaponKeepsItsOwn) {
  load({.inventory = 1});
  ASSERT_TRUE(reload().tryStart());
  EXPECT_EQ(hero->getComponent<SimpleInventory>()->clips, 0) << "paid when the reload is allowed";
  EXPECT_EQ(weapon->ammoCount, 3) << "the rounds come at the end";
  runReload();
  EXPECT_EQ(weapon->ammoCount, 12);
  // Still the scene's 2: the inventory has already paid, so the end of the reload must not take a
  // clip from the weapon as well.
  EXPECT_EQ(weapon->clipCount, 2);
}

// A ReloadDuration of 0 means the length of the reload clip, here 0.8 s. If the clip is null too
// there is no length to take, and the reload has to end by itself on the next frame, still filling
// the weapon.
TEST_F(WeaponTest, AZeroDurationLastsTheClipAndWithoutAClipTheReloadEndsAtOnce) {
  load({.reloader = {{"ReloadDuration", 0}}});
  ASSERT_TRUE(reload().tryStart());
  EXPECT_FLOAT_EQ(reload().autoDuration(), 0.8f);
  const double started = reload().startTime();
  EXPECT_NEAR(runReload() - started, 0.8, 1.0 / 60 + 1e-6);

  engine.destroyNow(hero);
  load({.reloader = {{"ReloadDuration", 0}, {"AnimationReload", nullptr}, {"SoundReload", nullptr}}});
  ASSERT_TRUE(reload().tryStart());
  frame();
  EXPECT_FALSE(reload().active()) << "a reload that could never end would lock the weapon";
  EXPECT_EQ(weapon->ammoCount, 12);
  EXPECT_TRUE(shooter->fire());
}

TEST_F(WeaponTest, FiringUntilEmptyThenPullingTheTriggerReloads) {
  load();
  std::vector<float> alphas;
  for (int shot = 0; shot < 3; ++shot) {
    src->next.buttonsClicked[0] = true;
    frame();
    alphas.push_back(flash->alpha());
    // Longer than a whole fade, which stays under 0.14 s, so the next alpha read belongs to the
    // next shot and is no remainder of this one.
    engine.runSeconds(0.3, 1.0f / 60);
  }
  EXPECT_EQ(weapon->ammoCount, 0);
  EXPECT_EQ(shooter->shots(), 3);
  for (float a : alphas) {
    // The lower bound is 0.425, one step of the scene's fadeSpeed below 0.5. It allows for the
    // flash being updated after the shot within the same frame.
    EXPECT_GE(a, 0.5f - 0.075f - 1e-4) << "shown at every shot, at most one frame of fade since";
    EXPECT_LE(a, 0.5f);
  }
  // The fourth click meets an empty weapon, since the scene loads 3 rounds. It must start a reload
  // and leave the shot count at 3.
  src->next.buttonsClicked[0] = true;
  frame();
  EXPECT_TRUE(reload().active());
  EXPECT_EQ(shooter->shots(), 3);
  runReload();
  EXPECT_EQ(weapon->ammoCount, 12);
}

TEST_F(WeaponTest, TheFlashStartsDarkAndEachShotShowsItTurnedByWholeDegrees) {
  load();
  EXPECT_FLOAT_EQ(flash->alpha(), 0);
  EXPECT_FLOAT_EQ(flashLight()->intensity, 0) << "dark until the first shot";
  EXPECT_FALSE(flashRenderer()->enabled());
  EXPECT_FALSE(flashLight()->enabled());
  for (int i = 0; i < 5; ++i) {
    const Quat before = flash->object().localRotation();
    flash->Shoot();
    EXPECT_FLOAT_EQ(flash->alpha(), 0.5f);
    EXPECT_TRUE(flashRenderer()->enabled());
    EXPECT_TRUE(flashLight()->enabled());
    EXPECT_FLOAT_EQ(flashLight()->intensity, 2) << "as authored";
    // The turn made by this shot alone, as the difference between the rotations before and after
    // it. For a turn about z, z is the sine and w the cosine of half the angle, so z = 0.5 and w =
    // 0.866 give 2 * 30 = 60 degrees.
    const Quat turn = glm::inverse(before) * flash->object().localRotation();
    const float degrees = glm::degrees(2 * std::atan2(turn.z, turn.w));
    // The angle may be negative and fmod keeps the sign, so 720 is added first: -90 becomes 630
    // and then 270.
    const float whole = std::fmod(degrees + 720, 360.0f);
    EXPECT_NEAR(whole, std::round(whole), 0.01f);
    EXPECT_NEAR(turn.x, 0, 1e-5);
    EXPECT_NEAR(turn.y, 0, 1e-5);
  }
}

// The fade speed of 0.075 is the loss per 1/60 s, so 0.5 runs out after about 6.7 such steps, or
// 0.11 s. Rounded up to whole frames this is 7 at 60 fps, 14 at 120 and 4 at 30, between 0.117 and
// 0.133 s, which the bounds after the loop enclose.
TEST_F(WeaponTest, TheFadeTakesAboutATenthOfASecondAtAnyFrameRate) {
  for (float fps : {60.0f, 120.0f, 30.0f}) {
    SCOPED_TRACE(fps);
    if (SceneObject* old = engine.find("Hero")) engine.destroyNow(old);
    load();
    flash->Shoot();
    const double shot = now();
    auto material = flashRenderer()->material();
    float lastAlpha = 0.5f;
    while (flashRenderer()->enabled() && now() - shot < 1) {
      frame(1.0f / fps);
      EXPECT_LT(flash->alpha(), lastAlpha);
      lastAlpha = flash->alpha();
      EXPECT_FLOAT_EQ(material->color("_TintColor").a, flash->alpha()) << "the tint carries the opacity";
      if (flash->alpha() >= 0.01f) {
        // The authored intensity of 2 is scaled by twice the alpha, because a fresh flash has
        // alpha 0.5 and must shine at full strength. An alpha of 0.425 gives 1.7.
        EXPECT_NEAR(flashLight()->intensity, 2 * flash->alpha() * 2, 1e-4);
      }
    }
    EXPECT_GT(now() - shot, 0.09);
    EXPECT_LT(now() - shot, 0.14);
    EXPECT_FALSE(flashLight()->enabled());
    // The last step overshoots: at 60 fps an alpha of 0.05 loses 0.075. The light must not follow
    // it below zero.
    EXPECT_GE(flashLight()->intensity, 0);
    EXPECT_FLOAT_EQ(material->color("_TintColor").r, 1) << "the authored tint keeps its colour";
  }
}

TEST_F(WeaponTest, ForcedShowHoldsTheFlashAndTheShootersFadeSpeedIsUsed) {
  load();
  flash->setForceShow(true);
  // Thirty frames are far more than the seven an ordinary flash lasts, so an unchanged alpha shows
  // that the fade is held.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FLOAT_EQ(flash->alpha(), 0.5f);
  EXPECT_TRUE(flashRenderer()->enabled());
  flash->setForceShow(false);
  shooter->fadeSpeed = 0.25f;
  // Passes the shooter's new fadeSpeed on to the flash. With 0.25 a flash lasts two frames: 0.5,
  // 0.25, then 0 and hidden.
  shooter->refresh();
  EXPECT_FLOAT_EQ(flash->FadeSpeed(), 0.25f);
  frame();
  EXPECT_NEAR(flash->alpha(), 0.25f, 1e-5);
  frame();
  EXPECT_FALSE(flashRenderer()->enabled());
}

TEST_F(WeaponTest, TheFlashMovesToTheWeaponCamerasLayerOnlyOnItsOwnRig) {
  load();
  EXPECT_EQ(flash->object().layer(), 0);
  engine.destroyNow(hero);
  engine.createObject("WeaponCamera");  // someone else's
  load();
  EXPECT_EQ(flash->object().layer(), 0);
  engine.destroyNow(hero);
  // Both the hero and the unrelated camera go, so that in the last load the only WeaponCamera is
  // the one on the rig itself.
  engine.destroyNow(engine.find("WeaponCamera"));
  load({.weaponCamera = true});
  EXPECT_EQ(flash->object().layer(), MuzzleFlashFade::kWeaponLayer);
}

TEST_F(WeaponTest, MissingPartsAreSkipped) {
  load({.flashRenderer = false});
  EXPECT_TRUE(logs.contains(LogLevel::Warning, "The muzzle flash has no renderer to show: Flash"));
  EXPECT_TRUE(shooter->fire());
  EXPECT_FLOAT_EQ(flash->alpha(), 0.5f);
  frame();
  // The alpha goes on fading without a renderer, so the fade doesn't depend on having something to
  // draw.
  EXPECT_FLOAT_EQ(flash->alpha(), 0.5f - 0.075f);
  engine.destroyNow(hero);

  // A reloader on an object of its own, outside any rig.
  SceneObject* loose = object("Loose");
  auto* r = loose->addComponent<WeaponReloader>();
  frames(1);
  EXPECT_TRUE(logs.contains(LogLevel::Warning, "The weapon reloader finds no player event handler on its rig: Loose"));
  EXPECT_FALSE(r->CanStart_Reload());
  // Called directly, since without an event handler nothing on a rig would call them. Both must
  // return quietly when there is neither weapon nor inventory to act on.
  r->OnStart_Reload();
  r->OnStop_Reload();
}

}  // namespace
}  // namespace player_test
