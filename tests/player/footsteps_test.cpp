// Footsteps by surface: the rig's step sound chosen by the ground's surface number or its
// texture, the draw that avoids repeating the last clip, volume and pitch, the head-bob
// listener, and the walking bodies' steps by physic material and kind of foot.

#include <gtest/gtest.h>

#include <set>

#include "platform/packages/first_person.h"
#include "platform/scene/scene_store.h"
#include "player/FootstepHandler.h"
#include "player/MaterialImpactManager.h"
#include "player/SurfaceFootstepManager.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::SurfaceFootstepManager;

// Counts warnings that contain the text, so a test can tell a message logged once from one logged
// at each step. Lines of other levels are left out even when the text matches.
int warnings(const LogCapture& logs, const std::string& text) {
  int n = 0;
  for (const LogLine& l : logs.lines())
    if (l.level == LogLevel::Warning && l.text.find(text) != std::string::npos) ++n;
  return n;
}
using game::SurfaceType;

// Floors 10 m wide side by side along x: "Stone" (surface number 0, and textured with Tiles),
// "Planks" (textured, no number), "Tar" (neither); plus "Rug", textured with the texture
// that two sets list. The rig stands on one of them.
struct FootstepsTest : PlayerWorld {
  // These stay null until load() has built the scene, so a test calls load() before it uses any of
  // them.
  SceneObject* hero = nullptr;
  SurfaceFootstepManager* steps = nullptr;
  // Usable only after a load with withHead true; without the camera component there is nothing for
  // it to point at.
  FirstPersonCamera* head = nullptr;

  // The clip names of the stone and wood sets begin with the set's name, which lets a test
  // recognise the set by prefix whichever of its clips was drawn.
  Json assets = {
      {"sound",
       {{"Stone1", {{"length", 0.1}}},
        {"Stone2", {{"length", 0.1}}},
        {"Wood1", {{"length", 0.1}}},
        {"Wood2", {{"length", 0.1}}},
        {"Cloth", {{"length", 0.1}}},
        {"Metal", {{"length", 0.1}}}}},
      {"texture",
       {{"Tiles", {{"width", 2}, {"height", 2}}},
        {"Wood", {{"width", 2}, {"height", 2}}},
        {"Wool", {{"width", 2}, {"height", 2}}}}},
      {"material",
       {{"TilesMat", {{"shader", "Surface/Lit"}, {"texture", "Tiles"}}},
        {"WoodMat", {{"shader", "Surface/Lit"}, {"texture", "Wood"}}},
        {"WoolMat", {{"shader", "Surface/Lit"}, {"texture", "Wool"}}},
        {"Plain", {{"shader", "Surface/Lit"}}}}}};

  // The box is 10 wide and 1 high with its centre at y = -0.5, so its top lies at y = 0 and it
  // spans x - 5 to x + 5. Floors placed 10 apart therefore meet without a gap: Stone ends and
  // Planks begins at x = 5.
  static Json floorAt(const std::string& name, float x, const char* material, Json extra = Json::array()) {
    Json components = Json::array({{{"type", "BoxCollider"}, {"size", {10, 1, 40}}},
                                   {{"type", "MeshFilter"}, {"mesh", "Cube"}},
                                   {{"type", "MeshRenderer"}, {"materials", {material}}}});
    for (auto& c : extra) components.push_back(c);
    return {{"name", name}, {"position", {x, -0.5, 0}}, {"components", components}};
  }
  // The sets: 0 stone (by number and by Tiles), 1 wood (Wood, Wool), 2 cloth (Wool).
  static Json surfaceTypes() {
    // The order matters: a surface number is an index into this array, and Wool must be listed by
    // a later set as well as by Wood. Stone leaves out Volume and RandomPitch so that the defaults
    // can be tested.
    return Json::array({{{"SurfaceName", "Stone"}, {"Sounds", {"Stone1", "Stone2"}}, {"Textures", {"Tiles"}}},
                        {{"SurfaceName", "Wood"}, {"Sounds", {"Wood1", "Wood2"}}, {"Textures", {"Wood", "Wool"}},
                         {"Volume", 0.4}, {"RandomPitch", {0.9, 1.1}}},
                        {{"SurfaceName", "Cloth"}, {"Sounds", {"Cloth"}}, {"Textures", {"Wool"}}}});
  }
  // Builds the scene and fills the fixture's pointers. Keys in manager replace the defaults whole,
  // not merged deeper: passing SurfaceTypes drops all three sets but keeps GlobalVolume at 0.8.
  void load(Json manager = Json::object(), bool withHead = true, bool withController = true) {
    Json m = {{"type", "SurfaceFootstepManager"}, {"GlobalVolume", 0.8}, {"SurfaceTypes", surfaceTypes()}};
    for (auto it = manager.begin(); it != manager.end(); ++it) m[it.key()] = it.value();
    Json body = Json::array({{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}},
                             {{"type", "CharacterMotor"}, {"maxForwardSpeed", 4}},
                             {{"type", "PlayerEvents"}},
                             m});
    if (withController) body.push_back({{"type", "FirstPersonController"}});
    // The Head child exists even when withHead is false; only its camera component is left out.
    // The lookup of Head below relies on that.
    Json camera = {{"name", "Head"}, {"position", {0, 0.7, 0}}, {"components", Json::array()}};
    if (withHead) camera["components"].push_back({{"type", "FirstPersonCamera"}});
    Json doc = {{"assets", assets},
                {"objects",
                 {floorAt("Stone", 0, "TilesMat", Json::array({{{"type", "GroundSurface"}, {"surface", 0}}})),
                  floorAt("Planks", 10, "WoodMat"), floorAt("Tar", 20, "Plain"), floorAt("Rug", 30, "WoolMat"),
                  floorAt("Odd", 40, "Plain", Json::array({{{"type", "GroundSurface"}, {"surface", 7}}})),
                  {{"name", "Hero"}, {"tag", "Player"}, {"position", {0, 1, 0}}, {"components", body},
                   {"children", {camera}}}}}};
    SceneLoadReport r = engine.scenes().loadFromJson(doc, "footsteps");
    // A load error fails the test by name here, but the run goes on, so later failures may only be
    // consequences of the first one.
    for (auto& e : r.errors) ADD_FAILURE() << e;
    hero = engine.find("Hero");
    steps = hero->getComponent<SurfaceFootstepManager>();
    head = hero->findChild("Head")->getComponent<FirstPersonCamera>();
    frames(10);  // settles onto the floor
  }
  // Puts the rig on the floor at `x` and lets it touch down there.
  void standOn(float x) {
    // Callers pass a floor's centre, 5 m from its edges, so the neighbouring floor cannot be the
    // one touched. The frames are needed because moving the rig does not by itself tell it what it
    // stands on.
    hero->setPosition(Vec3(x, 1, 0));
    frames(5);
  }
  // Gives the name of the clip set on the source, not proof that it is sounding; a test that needs
  // that also asks isPlaying().
  std::string heard() const {
    auto& clip = steps->audio()->clip();
    return clip ? clip->name() : "";
  }
};

TEST_F(FootstepsTest, TheGroundChoosesTheSet) {
  load();
  struct Case {
    const char* what;
    float x;               // the floor under the rig
    std::string heardSet;  // the set whose sound is on the source after the step; "" silent
    int plays;             // sets played in turn for one step
  };
  // All cases share one loaded scene and run in order, so the step counter and the log carry over
  // from one to the next.
  const Case cases[] = {
      {"a surface number picks its set", 0, "Stone", 1},
      {"a texture picks the set that lists it", 10, "Wood", 1},
      {"a texture in two sets plays both, the later one is heard", 30, "Cloth", 2},
      {"neither number nor listed texture: silence", 20, "", 0},
      {"a number without a set: silence", 40, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standOn(c.x);
    // Clears the clip of the previous case; otherwise a silent floor would still show the sound of
    // the floor before it.
    steps->audio()->setClip(nullptr);
    const int before = steps->stepsPlayed();
    steps->Footstep();
    EXPECT_EQ(steps->stepsPlayed() - before, c.plays);
    const std::string clip = heard();
    if (c.heardSet.empty()) {
      EXPECT_EQ(clip, "");
    } else {
      // rfind with position 0 matches only at the start, so Stone1 and Stone2 both pass for
      // "Stone", while any other clip gives npos.
      EXPECT_EQ(clip.rfind(c.heardSet, 0), 0u) << clip;
      EXPECT_TRUE(steps->audio()->isPlaying());
    }
  }
  // Only the floor Odd carries number 7, and the sets end at 2. The unnumbered Tar floor is silent
  // too, but must not add to this warning.
  EXPECT_EQ(warnings(logs, "The footsteps have no surface type for surface 7 under: Hero"), 1);
}

TEST_F(FootstepsTest, NoStepInTheAir) {
  load();
  standOn(10);
  // The rig stood on Planks just before, so a step that still used the old ground would play a
  // wood sound and raise the count.
  hero->setPosition(Vec3(10, 6, 0));
  frames(1);  // the next move finds no ground
  const int before = steps->stepsPlayed();
  steps->Footstep();
  EXPECT_EQ(steps->stepsPlayed(), before);
}

TEST_F(FootstepsTest, TwoSoundsAlternateStrictlyAndOneRepeats) {
  load();
  standOn(0);
  std::string last;
  // Leaving out the last clip leaves one choice of two, so the order is fixed after the first
  // draw: Stone1, Stone2, Stone1 and so on. The empty start value lets the first step pass.
  for (int i = 0; i < 20; ++i) {
    steps->Footstep();
    EXPECT_NE(heard(), last) << "step " << i;
    last = heard();
  }
  standOn(30);  // the cloth set has one sound: it plays at every step
  for (int i = 0; i < 5; ++i) {
    steps->Footstep();
    EXPECT_EQ(heard(), "Cloth");
  }
}

TEST_F(FootstepsTest, ASetOfOnlyTheLastClipStillPlaysAndEmptySetsAreSilent) {
  // Set 0 names the same clip twice and is reached by the Stone floor's number. Set 1 has no
  // sounds, and no floor leads to it, so it is played directly below.
  load({{"SurfaceTypes", Json::array({{{"Sounds", {"Metal", "Metal"}}}, {{"Sounds", Json::array()}}})}});
  standOn(0);
  steps->Footstep();
  steps->Footstep();  // every entry equals the last clip: no endless redraw
  EXPECT_EQ(heard(), "Metal");
  EXPECT_EQ(steps->stepsPlayed(), 2);
  steps->PlaySound(steps->SurfaceTypes[1]);
  EXPECT_EQ(steps->stepsPlayed(), 2);
  SurfaceType unset;
  // Unlike the empty list above, this one has an entry to draw, but the entry is null; the count
  // must not rise for it either.
  unset.Sounds = {nullptr};
  steps->PlaySound(unset);
  EXPECT_EQ(steps->stepsPlayed(), 2) << "an empty entry plays nothing";
}

TEST_F(FootstepsTest, VolumeAndPitchFollowTheSetTheGlobalVolumeAndTheTimeScale) {
  load();
  standOn(0);  // stone: no volume of its own, pitch 1..1.5
  std::set<float> pitches;
  for (int i = 0; i < 10; ++i) {
    steps->Footstep();
    // With no volume in the set, the global 0.8 applies.
    EXPECT_FLOAT_EQ(steps->audio()->volume(), 0.8f);
    EXPECT_GE(steps->audio()->pitch(), 1.0f);
    EXPECT_LE(steps->audio()->pitch(), 1.5f);
    pitches.insert(steps->audio()->pitch());
  }
  EXPECT_GT(pitches.size(), 1u);
  standOn(10);  // wood: volume 0.4, pitch 0.9..1.1
  // Set only after the rig has settled, so the slower clock does not affect the touchdown.
  engine.time().timeScale = 0.5f;
  steps->Footstep();
  // The set's volume replaces the global one; multiplied, they would give 0.4 x 0.8 = 0.32.
  EXPECT_FLOAT_EQ(steps->audio()->volume(), 0.4f);
  // The drawn pitch is scaled by the time scale: 0.9 x 0.5 = 0.45 up to 1.1 x 0.5 = 0.55.
  EXPECT_GE(steps->audio()->pitch(), 0.45f);
  EXPECT_LE(steps->audio()->pitch(), 0.55f);
}

TEST_F(FootstepsTest, TheHeadBobsStepsPlayWhileWalkingAcrossTheFloors) {
  load();
  EXPECT_TRUE(head->steps().size() == 1);
  hero->setRotation(quatFromEuler(Vec3(0, 90, 0)));  // facing +x: stone, then planks
  src->next.keysHeld = {"w"};
  std::vector<std::pair<float, std::string>> heardAt;  // x of the rig, clip
  int seen = head->stepCount();
  // Stops at x = 14, before Planks ends at 15. The time limit keeps a rig that is stuck from
  // looping forever; at 4 m/s the walk needs about 3.5 s.
  while (hero->position().x < 14 && now() < 10) {
    frames();
    // The position and the clip are read in the frame in which the counter changed, before the rig
    // walks on or another step replaces the clip.
    if (head->stepCount() != seen) {
      seen = head->stepCount();
      heardAt.emplace_back(hero->position().x, heard());
    }
  }
  src->next.keysHeld.clear();
  // Without enough steps the loop below would check little or nothing and still pass.
  ASSERT_GT(heardAt.size(), 8u);
  for (auto& [x, clip] : heardAt) {
    // The floors meet at x = 5, so steps from 4 to 6 are left unchecked: near the seam either
    // floor may be the one found.
    if (x < 4) {
      EXPECT_EQ(clip.rfind("Stone", 0), 0u) << x;
    } else if (x > 6) {
      EXPECT_EQ(clip.rfind("Wood", 0), 0u) << x;
    }
  }
  // Ties the two counters together: each head-bob step played exactly one set, with none lost or
  // doubled.
  EXPECT_EQ(steps->stepsPlayed(), static_cast<int>(heardAt.size()));
}

TEST_F(FootstepsTest, TheListenerFollowsTheEnabledFlagAndComesBackWhenDropped) {
  load();
  ASSERT_EQ(head->steps().size(), 1u);
  // No frame runs between the switch and the check, so the listener must leave and return with the
  // flag itself, not at the next update.
  steps->setEnabled(false);
  EXPECT_TRUE(head->steps().empty());
  steps->setEnabled(true);
  EXPECT_EQ(head->steps().size(), 1u);
  // Here the flag stays on and only the list loses the listener, so it is the frame that has to
  // restore it. A size of 1 also rules out a second registration.
  head->steps().remove(*steps);
  frames();
  EXPECT_EQ(head->steps().size(), 1u) << "added again by the next frame";
  EXPECT_EQ(SurfaceFootstepManager::FootstepManagers(engine), std::vector<SurfaceFootstepManager*>{steps});
  EXPECT_FALSE(SurfaceFootstepManager::IsDirty());
}

TEST_F(FootstepsTest, ARigWithoutHeadOrControllerSaysSoAndStaysSilent) {
  load(Json::object(), false, false);
  EXPECT_EQ(warnings(logs, "The footsteps find no first-person camera on their rig: Hero"), 1);
  // Two steps on a floor that has a set: the missing controller alone keeps them silent, and the
  // warning below must appear once for both.
  steps->Footstep();
  steps->Footstep();
  EXPECT_EQ(warnings(logs, "The footsteps find no first-person controller on their rig: Hero"), 1);
  EXPECT_EQ(steps->stepsPlayed(), 0);
}

// Calls the static lookup with a hand-made grid, so no scene or engine is needed.
TEST(TerrainTexture, TheHeaviestLayerOfTheCellUnderThePosition) {
  game::TerrainSplat t;
  t.position = Vec3(10, 0, 20);
  t.size = Vec3(100, 0, 50);
  t.width = 2;
  t.height = 2;
  t.layers = 3;
  // Cells (x, z): (0,0) layer 2; (1,0) layer 0; (0,1) a tie of 0 and 1; (1,1) layer 1.
  t.weights = {0, 0.2f, 0.8f, 0.6f, 0.3f, 0.1f, 0.4f, 0.4f, 0.2f, 0.1f, 0.7f, 0.2f};
  struct Case {
    Vec3 at;
    int layer;
  };
  // The grid starts at (10, 20) and each cell covers 50 by 25. For (100, 30) the offset is (90,
  // 10), which is cell (1, 0) and layer 0. On a tie the lower layer wins, and positions outside
  // take the nearest edge cell: -500 gives (0, 0), 900 gives (1, 1).
  const Case cases[] = {{{20, 0, 30}, 2}, {{100, 0, 30}, 0}, {{20, 0, 60}, 0}, {{100, 0, 60}, 1},
                        {{-500, 0, -500}, 2}, {{900, 0, 900}, 1}};
  for (const Case& c : cases) EXPECT_EQ(SurfaceFootstepManager::GetMainTerrainTexture(c.at, t), c.layer) << c.at.x;
  // A splat with no layers has no heaviest one, which is reported as -1 rather than as layer 0.
  EXPECT_EQ(SurfaceFootstepManager::GetMainTerrainTexture(Vec3(0.0f), game::TerrainSplat{}), -1);
}

// ---- walking bodies ----------------------------------------------------------------------

struct BodyStepsTest : PlayerWorld {
  SceneObject* walker = nullptr;
  game::FootstepHandler* feet = nullptr;
  AudioSource* source = nullptr;

  // The walker's box starts with its underside 0.75 above the floor, so it has touched nothing
  // until a test lets time run. With withManager false the materials argument is not used.
  void load(Json materials, const char* floorMaterial, bool withManager = true) {
    Json objects = Json::array(
        {{{"name", "Floor"}, {"position", {0, -0.5, 0}},
          {"components", {{{"type", "BoxCollider"}, {"size", {20, 1, 20}}, {"sharedMaterial", floorMaterial}}}}},
         {{"name", "Walker"}, {"position", {0, 1, 0}},
          {"components",
           {{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}},
            {{"type", "RigidBody"}},
            {{"type", "AudioSource"}, {"playOnAwake", false}},
            {{"type", "FootstepHandler"}, {"audioSource", {{"object", "Walker"}}}}}}}});
    if (withManager)
      objects.push_back({{"name", "Impacts"}, {"components", {{{"type", "MaterialImpactManager"}, {"materials", materials}}}}});
    Json doc = {{"assets",
                 {{"physicMaterial", {{"Grass", Json::object()}, {"Metal", Json::object()}, {"Ice", Json::object()}}},
                  {"sound",
                   {{"Thud", {{"length", 0.1}}}, {"Rustle", {{"length", 0.1}}}, {"Clank", {{"length", 0.1}}},
                    {"Tick", {{"length", 0.1}}}}}}},
                {"objects", objects}};
    SceneLoadReport r = engine.scenes().loadFromJson(doc, "body-steps");
    for (auto& e : r.errors) ADD_FAILURE() << e;
    walker = engine.find("Walker");
    feet = walker->getComponent<game::FootstepHandler>();
    source = walker->getComponent<AudioSource>();
  }
  // The clips of the one-shots that one call of OnFootstep adds.
  std::vector<std::string> step() {
    // Earlier one-shots may still be in the list, so only those added after this size belong to
    // the step. No frame runs in between that could remove finished ones.
    const size_t before = source->playback().oneShots().size();
    walker->sendMessage("OnFootstep");
    std::vector<std::string> out;
    auto& shots = source->playback().oneShots();
    for (size_t i = before; i < shots.size(); ++i) {
      out.push_back(shots[i].clip->name());
      EXPECT_GE(shots[i].volumeScale, 0.8f);
      EXPECT_LE(shots[i].volumeScale, 1.2f);
    }
    return out;
  }
};

// Grass has a different clip for each kind of foot, so the clip name alone shows which list was
// used. Metal, being first, doubles as the fallback and has player steps only.
const Json kImpactTable = Json::array(
    {{{"physicMaterial", "Metal"}, {"playerFootstepSounds", {"Thud"}}},  // the default record
     {{"physicMaterial", "Grass"}, {"playerFootstepSounds", {"Rustle"}}, {"mechFootstepSounds", {"Clank"}},
      {"spiderFootstepSounds", {"Tick"}}}});

TEST_F(BodyStepsTest, TheLastCollisionsMaterialAndTheFootChooseTheSound) {
  load(kImpactTable, "Grass");
  using game::FootType;
  EXPECT_EQ(step(), std::vector<std::string>{"Thud"}) << "never collided: the first record";
  seconds(1);  // falls onto the grass
  // Stops the test if the fall recorded no material; the cases below would then fail only because
  // the fallback record was used.
  ASSERT_TRUE(feet->lastMaterial());
  struct Case {
    FootType foot;
    const char* clip;
  };
  for (const Case& c : {Case{FootType::Player, "Rustle"}, Case{FootType::Mech, "Clank"}, Case{FootType::Spider, "Tick"}}) {
    feet->footType = c.foot;
    EXPECT_EQ(step(), std::vector<std::string>{c.clip});
    EXPECT_GE(source->pitch(), 0.98f);
    EXPECT_LE(source->pitch(), 1.02f);
  }
}

TEST_F(BodyStepsTest, AnUnknownMaterialUsesTheFirstRecordAndEmptyListsAreSilent) {
  // Ice is a real physic material in the scene but has no record in the table, so the collision is
  // known and the lookup still misses.
  load(kImpactTable, "Ice");
  seconds(1);
  EXPECT_EQ(step(), std::vector<std::string>{"Thud"});
  feet->footType = game::FootType::Mech;
  // The fallback is per record, not per list: Clank from the Grass record must not fill the gap.
  EXPECT_TRUE(step().empty()) << "the default record has no mech steps";
  EXPECT_EQ(game::MaterialImpactManager::GetBulletHitSound(engine, feet->lastMaterial()), nullptr);
}

TEST_F(BodyStepsTest, ADisabledSourceOrAMissingTableMakesNoSound) {
  load(kImpactTable, "Grass");
  source->setEnabled(false);
  EXPECT_TRUE(step().empty());
  // The pitch is normally redrawn at a step, so an unchanged 1 shows that the step ended before it
  // touched the source.
  EXPECT_EQ(source->pitch(), 1.0f) << "untouched";
}

TEST_F(BodyStepsTest, WithoutATableOrASourceTheStepSaysSoOnce) {
  load(Json::array(), "Grass", false);
  EXPECT_TRUE(step().empty());
  EXPECT_TRUE(step().empty());
  EXPECT_EQ(warnings(logs, "The footsteps find no MaterialImpactManager in the scene: Walker"), 1);
  // Removing the source afterwards gives a second, separate message, which is also logged once for
  // its two steps.
  feet->audioSource = nullptr;
  walker->sendMessage("OnFootstep");
  walker->sendMessage("OnFootstep");
  EXPECT_EQ(warnings(logs, "The footsteps have no audio source to play on: Walker"), 1);
}

TEST_F(BodyStepsTest, AnEmptyTableHasNoDefaultRecord) {
  load(Json::array(), "Grass");
  EXPECT_TRUE(step().empty());
  // The manager exists and merely has no records, so the step is silent without the warning about
  // a missing one.
  EXPECT_EQ(warnings(logs, "MaterialImpactManager"), 0);
}

}  // namespace
}  // namespace player_test
