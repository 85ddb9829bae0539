// The monster's start-up: its model and projectile origin, the target it takes, the parts
// it adds and sets up, its clips, the start-up warnings, and laying out a patrol route.

#include "ai_world.h"

namespace ai_test {
namespace {

// Loads monsters with different children, targets, layers and settings, lets the first frames run
// and checks what start-up made of them. Most of the evidence is the state of the components on
// the monster and its model, together with the number of matching warnings in the log. The last
// tests call the route authoring methods directly after start-up and follow the group object they
// create, rename and remove.
struct Startup : AiWorld {};

TEST_F(Startup, ModelAndProjectileOriginComeFromTheFirstTwoChildren) {
  struct Case {
    std::vector<std::string> children;
    std::string model, origin;
  };
  // The second row shows that the name _ProjectileOrigin wins over the order: as first child it
  // becomes the origin and the second child the model. Without that name, the first child is the
  // model and the second the origin, whatever it is called. A lone child leaves the origin null,
  // written here as an empty name.
  const Case cases[] = {
      {{"Body", "_ProjectileOrigin"}, "Body", "_ProjectileOrigin"},
      {{"_ProjectileOrigin", "Body"}, "Body", "_ProjectileOrigin"},
      {{"Body", "Gun"}, "Body", "Gun"},
      {{"Body"}, "Body", ""},
  };
  for (const Case& c : cases) {
    // Each row gets its own engine, with the packages installed by hand, so that one row's Monster
    // cannot be found by the next.
    Engine fresh;
    installPhysics(fresh);
    installNavigation(fresh);
    installAnimation(fresh);
    installAudio(fresh);
    Json children = Json::array();
    for (auto& n : c.children) children.push_back({{"name", n}});
    Json doc = {{"objects", Json::array({{{"name", "Monster"},
                                          {"components", Json::array({{{"type", "AdvancedAiEnemy"}}})},
                                          {"children", children}}})}};
    ASSERT_TRUE(fresh.scenes().loadFromJson(doc, "children").ok());
    fresh.runFrames(1, kStep);
    auto* e = fresh.find("Monster")->getComponent<AdvancedAiEnemy>();
    // Both checks below go through the model, so a null one has to end the test here.
    ASSERT_NE(e->bot().get(), nullptr);
    EXPECT_EQ(e->bot()->name(), c.model);
    EXPECT_EQ(e->projectileOrigin() ? e->projectileOrigin()->name() : "", c.origin);
  }
}

TEST_F(Startup, AnEmptyTargetIsThePlayerByTag) {
  player({0, 0, 30});
  monster("Monster", {0, 0, 0});
  monster("Guard", {5, 0, 0}, {{"generalParameters", {{"target", {{"object", "Floor"}}}}}});
  load();
  frames();
  EXPECT_EQ(enemy().generalParameters.target.get(), &object("Player"));
  EXPECT_EQ(enemy("Guard").generalParameters.target.get(), &object("Floor")) << "a target set in the scene stays";
  EXPECT_EQ(warnings("You forgot to assign a target transform"), 0);
}

TEST_F(Startup, WithoutAnyTargetItWarnsAndStaysInert) {
  // A health of -5 would count as death as soon as the frame step ran, so a living monster after
  // 30 frames shows that the step was held back.
  monster("Monster", {0, 0, 0}, {{"patrolMode", "Dynamic_Wandering"}, {"generalParameters", {{"botHealth", -5}}}});
  load();
  frames(30);
  EXPECT_EQ(warnings("You forgot to assign a target transform to your AI: Monster"), 1);
  EXPECT_FALSE(enemy().dead()) << "the frame step, death included, waits for a target";
  EXPECT_TRUE(enemy().wanderReady());
}

TEST_F(Startup, LayerWarningsNameTheTargetAndTheMonster) {
  struct Case {
    uint32_t targetLayer, obstruction;
    int targetWarnings, obstructionWarnings;
  };
  // The rows cover the four combinations of set and unset masks. A mask of 0 counts as unset, and
  // each warning must depend on its own mask alone.
  const Case cases[] = {{kPlayerMask, kWallMask, 0, 0}, {0, kWallMask, 1, 0}, {kPlayerMask, 0, 0, 1}, {0, 0, 1, 1}};
  for (const Case& c : cases) {
    // The counts are per row, so warnings from the previous scene have to go first.
    logs.clear();
    objects = Json::array();
    floor();
    player({0, 0, 30});
    monster("Monster", {0, 0, 0},
            {{"layers", {{"targetUniqueLayer", c.targetLayer}, {"viewObstructionLayer", c.obstruction}}}});
    load();
    frames();
    EXPECT_EQ(warnings("You did not assign a unique layer for the target: Player, in AI: Monster"), c.targetWarnings);
    EXPECT_EQ(warnings("You did not assign the view's obstruction layer for AI: Monster"), c.obstructionWarnings);
  }
}

TEST_F(Startup, MissingPartsAreAddedAndEveryPartIsSetUp) {
  player({0, 0, 30});
  monster("Monster", {0, 0, 0},
          {{"navigationRanges",
            {{"goIdleRadius", 15}, {"patrolSpeed", 1.5}, {"rotationSpeed", 90}, {"arrivalDistance", 2}, {"AiAcceleration", 6}}},
           {"soundsVolume", {{"_maxDistance", 7}, {"idleVolume", 0.4}}},
           {"sounds", {{"idleSfx", "Hum"}}}});
  load();
  // Start-up copies the settings into the parts: goIdleRadius becomes the trigger's radius,
  // patrolSpeed the agent's speed, arrivalDistance its stopping distance and _maxDistance the
  // range of the sound. All the values in this scene are chosen by the test, so a part left at its
  // own defaults shows up.
  frames();
  SceneObject& m = object("Monster");
  auto* audio = m.getComponent<AudioSource>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->rolloffMode(), AudioRolloff::Linear);
  EXPECT_FLOAT_EQ(audio->maxDistance(), 7);
  auto* sphere = m.getComponent<SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_TRUE(sphere->isTrigger());
  EXPECT_FLOAT_EQ(sphere->radius(), 15);
  NavAgent& nav = agent();
  EXPECT_FLOAT_EQ(nav.speed, 1.5f);
  EXPECT_FLOAT_EQ(nav.angularSpeed, 90);
  EXPECT_FLOAT_EQ(nav.stoppingDistance, 2);
  EXPECT_FLOAT_EQ(nav.acceleration, 6);
  // Starting idle: the idle sound loops at its volume.
  EXPECT_TRUE(enemy().idle());
  EXPECT_TRUE(audio->isPlaying());
  EXPECT_TRUE(audio->loop());
  EXPECT_EQ(audio->clip()->name(), "Hum");
  EXPECT_FLOAT_EQ(audio->volume(), 0.4f);
  EXPECT_EQ(m.getComponents<SphereCollider>().size(), 1u) << "parts already there are not added twice";
}

TEST_F(Startup, ClipsGetTheirWrapModeAndSpeedAndTheMonsterStartsIdle) {
  player({0, 0, 30});
  monster("Monster", {0, 0, 0},
          {{"animations",
            {{"idleAnim", {"Idle"}}, {"gotHitAnim", {"Flinch"}}, {"chasingAnim", {"Run"}}, {"jumpAnim", "Jump"},
             {"meleeAttackAnim", {"Blow", "Swipe"}}, {"reloadAnim", "Reload"}}},
           {"animationParameters", {{"idleAnimSpeed", 0.5}, {"gotHitAnimSpeed", 2}, {"meleeAnimSpeed", 1.25}}}});
  load();
  frames();
  Animation& a = model();
  struct Case {
    const char* clip;
    WrapMode wrap;
    float speed;
  };
  // Idle and chase clips loop, while hit, melee and reload clips play once. Both melee clips share
  // the one speed of 1.25, Run and Reload have no speed set and stay at 1, and the jump clip keeps
  // the default wrap mode.
  const Case cases[] = {{"Idle", WrapMode::Loop, 0.5f},  {"Flinch", WrapMode::Once, 2.0f},  {"Run", WrapMode::Loop, 1.0f},
                        {"Blow", WrapMode::Once, 1.25f}, {"Swipe", WrapMode::Once, 1.25f}, {"Reload", WrapMode::Once, 1.0f},
                        {"Jump", WrapMode::Default, 1.0f}};
  for (const Case& c : cases) {
    // A clip that was not added to the model has no state, so the lookup gives null and must be
    // checked before use.
    AnimationState* s = a.state(c.clip);
    ASSERT_NE(s, nullptr) << c.clip << " is added to the model";
    EXPECT_EQ(s->wrapMode(), c.wrap) << c.clip;
    EXPECT_FLOAT_EQ(s->speed(), c.speed) << c.clip;
  }
  EXPECT_TRUE(a.isPlaying("Idle"));
}

TEST_F(Startup, AddWayLaysOutNumberedPointsEachAMetreOnFromTheLast) {
  player({0, 0, 30});
  monster("Monster", {2, 0, 3}, {{"patrolMode", "Waypoints"}, {"waypointsGroup", "Route"}}, 90);
  load();
  frames();
  AdvancedAiEnemy& e = enemy();
  e.AddWay();
  e.AddWay();
  e.AddWay();
  SceneObject* group = engine.find("Route");
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->childCount(), 3u);
  // The first point is a metre ahead of the monster (facing +x); each later one a metre
  // along the forward axis of the one before (a new point faces +z).
  const Vec3 expected[] = {{3, 0, 3}, {3, 0, 4}, {3, 0, 5}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(group->child(i)->name(), "WP" + std::to_string(i));
    EXPECT_NEAR(glm::distance(group->child(i)->position(), expected[i]), 0.0f, 1e-4f) << i;
  }
  // The last point, WP2, is removed and two are left. The next AddWay numbers its point by that
  // count, so the name WP2 is used again and no gap appears.
  e.DeleteWP();
  EXPECT_EQ(group->childCount(), 2u);
  EXPECT_EQ(group->findChild("WP2"), nullptr);
  e.AddWay();
  EXPECT_NE(group->findChild("WP2"), nullptr) << "the count goes on from the points left";

  // The new name has to be set before ChangeName(), which applies it to the group already in the
  // scene. It is the same object afterwards, so the `group` pointer still serves.
  e.waypointsGroup = "Patrol";
  e.ChangeName();
  EXPECT_EQ(group->name(), "Patrol");
  // The group goes together with its points, so it is looked up by name from here on and `group`
  // must not be used any more.
  e.IniWP();
  EXPECT_EQ(engine.find("Patrol"), nullptr);
  EXPECT_EQ(e.route().count(), 0);
}

TEST_F(Startup, AuthoringOutsideWaypointsModeOnlyWarns) {
  player({0, 0, 30});
  monster("Monster", {0, 0, 0});
  load();
  frames();
  // Outside the waypoints mode the call must leave the scene as it was: one warning and no group
  // object.
  enemy().AddWay();
  EXPECT_EQ(warnings("You have to be in Static_Waypoints mode first!"), 1);
  EXPECT_EQ(engine.find("WP_Group1"), nullptr);
}

}  // namespace
}  // namespace ai_test
