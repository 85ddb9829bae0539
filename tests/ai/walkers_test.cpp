// The simple creatures: point walkers and flyers that stop to stare at a close player, the
// mover that speeds up and brakes from point to point with its route drawn as a line, and
// the headless stalkers that follow the player and strike through the player's damage
// handler.

#include <cmath>
#include <stdexcept>

#include "ai/HeadlessStalker.h"
#include "ai/PointWalker.h"
#include "ai/waypoint_script_193.h"
#include "ai_world.h"
#include "platform/packages/first_person.h"
#include "platform/render/renderers.h"

namespace ai_test {
namespace {

// Builds scenes with a point walker, an accelerating cart or a headless stalker, then steps them
// frame by frame while sampling speed, position, animation and health. The two later fixtures
// derive from this one and share its clips and helpers, each with its own scene() that also loads.
// Many checks turn such samples into events, such as a change of point, a stop or a strike, by
// comparing one frame with the one before. The player is moved by setting its position, so
// distances are exact and the creatures are the ones that react.
struct Walkers : AiWorld {
  Walkers() {
    for (const char* clip : {"walk", "idle", "fly", "idle_headless", "walkfowardheadless", "attack1"})
      assets["clip"][clip] = {{"length", 1.0}};
  }
  void point(const std::string& name, Vec3 at, bool volume = false) {
    Json o = {{"name", name}, {"position", {at.x, at.y, at.z}}};
    // The trigger is a cube of 2 m, so its edge lies 1 m before the point; a cart that reacts to
    // it does so before reaching the centre.
    if (volume) o["components"] = {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}};
    objects.push_back(o);
  }
  static Json refs(std::initializer_list<const char*> names) {
    Json out = Json::array();
    for (const char* n : names) out.push_back({{"object", n}});
    return out;
  }
  // A creature floating at `at` with a rigid body (no gravity) and a model of its clips.
  void walker(const std::string& type, Vec3 at, Json fields, bool withBody = true) {
    // Fields are written over the script's own entry, so a test may set any of them, and the type
    // as well. The model does not play by itself, so a clip found playing was started by the
    // script.
    Json c = {{"type", type}};
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    Json components = Json::array({c, {{"type", "SphereCollider"}, {"radius", 0.3}}});
    // Without gravity and drag nothing but the script changes the velocity, which lets the tests
    // compare speeds closely.
    if (withBody)
      components.push_back({{"type", "RigidBody"}, {"useGravity", false}, {"freezeRotation", true}, {"drag", 0}});
    objects.push_back({{"name", "Walker"},
                       {"position", {at.x, at.y, at.z}},
                       {"components", components},
                       {"children", {{{"name", "Model"},
                                      {"components", {{{"type", "Animation"}, {"playAutomatically", false},
                                                       {"clips", {"walk", "idle", "fly"}}}}}}}}});
  }
  // The scripts are registered under several types, so the search goes by their common base. It
  // throws when none is found, since a reference cannot be null.
  game::PointWalker& walkerScript() {
    for (auto& c : object("Walker").components())
      if (auto* w = as<game::PointWalker>(c.get())) return *w;
    throw std::logic_error("no walker");
  }
  Vec3 walkerVelocity() { return object("Walker").getComponent<RigidBody>()->velocity(); }
};

// ---- point walkers -----------------------------------------------------------------------

TEST_F(Walkers, TheWalkerVisitsItsPointsAtItsSpeedAndLoopsPastItsOwnEntry) {
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop);
    objects = Json::array();
    floor();
    point("A", {6, 1, 0});
    point("B", {6, 1, 6});
    point("Start", {0, 1, 0});
    // The player stands far off, so that the walker is not stopped by staring at it.
    player({-18, 0, -18});
    walker("oneWayPoint", {0, 1, 0}, {{"Waypoint", refs({"Start", "A", "B"})}, {"speed", 3}, {"loop", loop}});
    load();
    auto& w = walkerScript();
    EXPECT_EQ(w.Waypoint[0].get(), &object("Walker")) << "entry 0 is the walker itself";
    std::vector<int> order;
    // 400 frames are 8 s, or 24 m at a speed of 3. The way out is 12 m; with a loop the walker
    // itself, as entry 0, costs no walk, so another 12 m to A and B fit in.
    for (int i = 0; i < 400; ++i) {
      frames();
      // Records the index when it changes. With three entries the index 3 means past the end: it
      // stays there without a loop and returns to 0 with one.
      if (order.empty() || order.back() != w.currentPoint()) order.push_back(w.currentPoint());
      const float speed = glm::length(walkerVelocity());
      EXPECT_TRUE(std::fabs(speed - 3) < 0.01f || speed < 0.01f) << "steady speed or standing: " << speed;
    }
    if (loop) {
      // The next check copies the first seven entries, so there must be at least that many.
      ASSERT_GE(order.size(), 7u);
      EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 7), (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));
      EXPECT_TRUE(playing("walk", "Walker"));
    } else {
      EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
      EXPECT_LT(glm::length(walkerVelocity()), 1e-4f) << "it stops after the last point";
      EXPECT_LT(glm::distance(object("Walker").position(), Vec3(6, 1, 6)), 1.0f);
    }
  }
}

TEST_F(Walkers, ItStaresAtAPlayerWithinTheWholeMetresOfItsDistance) {
  for (const char* type : {"oneWayPoint", "oneWayPoint1"}) {
    SCOPED_TRACE(type);
    objects = Json::array();
    floor();
    point("Far", {0, 1, 15});
    player({10, 0, 0});
    // Entry 0 is replaced by the walker itself, so Far is listed twice to leave one real point.
    walker(type, {0, 1, 0}, {{"Waypoint", refs({"Far", "Far"})}, {"speed", 2}, {"distance", 5}});
    load();
    const bool flyer = std::string(type) == "oneWayPoint1";
    struct Case {
      float away;
      bool stares;
    };
    // The distance is cut to whole metres before it is compared with 5: 5.9 becomes 5 and counts
    // as near, 6.0 does not. Near and far alternate, so the walker has to start staring and to
    // give it up again.
    for (const Case& c : {Case{5.9f, true}, Case{6.0f, false}, Case{3.0f, true}, Case{12, false}}) {
      SCOPED_TRACE(c.away);
      // The walker moves on while it is not staring, so the player is put back at the same offset
      // in each frame. It is also at the walker's height, which makes `away` the full distance.
      // The 30 frames leave time to turn.
      for (int i = 0; i < 30; ++i) {
        const Vec3 here = object("Walker").position();
        object("Player").setPosition(here + Vec3(c.away, 0, 0));
        frames();
      }
      EXPECT_EQ(walkerScript().staring(), c.stares);
      // The player is on the +x side and the point lies toward +z, so the facing tells which of
      // the two the walker has turned to.
      const Vec3 facing = object("Walker").forward();
      if (c.stares) {
        EXPECT_LT(glm::length(walkerVelocity()), 1e-4f);
        EXPECT_GT(facing.x, 0.99f) << "turned to the player";
        EXPECT_TRUE(playing(flyer ? "fly" : "idle", "Walker"));
      } else {
        EXPECT_NEAR(glm::length(walkerVelocity()), 2, 0.01f);
        EXPECT_GT(facing.z, 0.99f) << "turned to its point";
        EXPECT_TRUE(playing(flyer ? "fly" : "walk", "Walker"));
      }
    }
  }
}

TEST_F(Walkers, AWalkerWithoutPointsBodyOrPlayerSaysSoAndStands) {
  walker("oneWayPoint", {0, 1, 0}, Json::object(), false);
  load();
  // The warnings must come once each, although 20 frames run with the parts missing.
  frames(20);
  EXPECT_EQ(warnings("The point walker has no points to walk: Walker"), 1);
  EXPECT_EQ(warnings("The point walker has no rigid body to move: Walker"), 1);
  EXPECT_EQ(warnings("The point walker finds no player to look at: Walker"), 1);
  EXPECT_EQ(object("Walker").position(), Vec3(0, 1, 0));
}

TEST_F(Walkers, AnUnsetPointIsSaidAndPassedOver) {
  point("B", {0, 1, 4});
  player({-18, 0, -18});
  // The list has two nulls but gives one warning: entry 0 is taken by the walker itself, so the
  // second entry is the one that counts as unset.
  walker("oneWayPoint", {0, 1, 0}, {{"Waypoint", Json::array({nullptr, nullptr, {{"object", "B"}}})}, {"loop", false}});
  load();
  EXPECT_EQ(warnings("The point walker has an unset point in its list: Walker"), 1);
  seconds(3);
  EXPECT_LT(glm::distance(object("Walker").position(), Vec3(0, 1, 4)), 1.0f) << "on to the next point";
}

// ---- the accelerating mover --------------------------------------------------------------

struct Mover : Walkers {
  // Lays points P0, P1 and so on along z, at height 1 and with trigger volumes, ahead of a cart
  // that starts at z -15. The Route object gets the same references, so its line and the cart
  // share one set of points. An empty list is allowed.
  void scene(std::vector<float> pointsZ, Json fields = Json::object()) {
    Json route = Json::array();
    for (size_t i = 0; i < pointsZ.size(); ++i) {
      const std::string name = "P" + std::to_string(i);
      point(name, {0, 1, pointsZ[i]}, true);
      route.push_back({{"object", name}});
    }
    Json c = {{"type", "waypoint_script_193"}, {"waypoints", route}};
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    objects.push_back({{"name", "Cart"},
                       {"position", {0, 1, -15}},
                       {"components", {c,
                                       {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}},
                                       {{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}}}}});
    objects.push_back({{"name", "Route"}, {"components", {{{"type", "WayPointGizmo"}, {"waypoints", route}}}}});
    load();
  }
  game::waypoint_script_193& cart() { return *object("Cart").getComponent<game::waypoint_script_193>(); }
};

TEST_F(Mover, ItGainsAccelSquaredEveryFrameUpToTheLimit) {
  // The point is 30 m ahead, too far to be reached in 20 frames, so no braking disturbs the
  // speeds.
  scene({15});
  std::vector<float> speeds;
  for (int i = 0; i < 20; ++i) {
    frames();
    speeds.push_back(cart().speed());
  }
  // The gain is 0.64 a frame: 9.6 after 15 frames. The 16th would give 10.24 and is cut to the
  // limit of 10, so it is checked apart from this loop.
  for (int n = 0; n < 15; ++n) EXPECT_NEAR(speeds[static_cast<size_t>(n)], 0.64f * static_cast<float>(n + 1), 1e-4) << n;
  EXPECT_FLOAT_EQ(speeds[15], 10) << "16 frames of acceleration reach the limit";
  EXPECT_FLOAT_EQ(speeds[19], 10);
  EXPECT_GT(object("Cart").position().z, -15);
}

TEST_F(Mover, ItBrakesAtEachPointStandsAndGoesOnEvenWhenThePointsAreClose) {
  // The volumes around z 0 and z 3 are 1 m apart, from 1 to 2, so the cart has little room to pick
  // up speed again before the second point.
  scene({0, 3, 20}, {{"smoothRotation", false}});
  struct Stop {
    double at;
    float z;
  };
  std::vector<Stop> stops;
  bool standing = false;
  double stoodSince = 0;
  std::vector<double> stands;
  // The time limit ends the loop if the cart never makes its third stop.
  while (now() < 12 && stops.size() < 3) {
    frames();
    const bool still = cart().speed() == 0 && cart().state() == 1;
    // A stop is recorded in the first frame of standing still and its length in the first frame
    // after. The loop ends at the third stop, so there are two finished stands to measure.
    if (still && !standing) {
      stops.push_back({now(), object("Cart").position().z});
      stoodSince = now();
    }
    if (!still && standing) stands.push_back(now() - stoodSince);
    standing = still;
  }
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_NEAR(stops[0].z, 0, 6) << "past the first point's edge, braking";
  EXPECT_GT(stops[1].z, stops[0].z);
  EXPECT_LT(stops[1].z, 3 + 4) << "it brakes at the close second point too";
  EXPECT_GT(stops[2].z, 19);
  ASSERT_GE(stands.size(), 2u);
  for (double s : stands) EXPECT_NEAR(s, 1.0, 0.05) << "stands its stop time";
  // The index has already moved on to the first point while the cart stands at the last.
  EXPECT_EQ(cart().pointIndex(), 0) << "wrapped after the last point";
}

TEST_F(Mover, WithoutPointsItSaysSoAndRunsStraightOn) {
  scene({});
  frames(20);
  EXPECT_EQ(warnings("The mover has no points to run to: Cart"), 1);
  EXPECT_GT(object("Cart").position().z, -14);
  EXPECT_TRUE(object("Route").getComponent<LineRenderer>()->positions.empty());
}

TEST_F(Mover, ItTurnsTowardItsNextPointAndTheRouteLineFollowsThePoints) {
  scene({10});
  object("P0").setPosition(Vec3(10, 1, -5));  // off to its right
  for (int i = 0; i < 40; ++i) frames();
  // From z -15 to the point at (10, 1, -5) the bearing starts at 45 degrees, where forward x is
  // about 0.71. The check asks for more than 0.5, a turn of over 30 degrees.
  EXPECT_GT(object("Cart").forward().x, 0.5f);
  auto* line = object("Route").getComponent<LineRenderer>();
  ASSERT_NE(line, nullptr) << "the route line is added when the object has none";
  EXPECT_EQ(line->worldPositions(), std::vector<Vec3>{Vec3(10, 1, -5)});
  // Moving a point after the line was drawn shows that the line is refreshed from the objects
  // within a frame, not fixed at load.
  object("P0").setPosition(Vec3(-3, 1, 2));
  frames();
  EXPECT_EQ(line->worldPositions(), std::vector<Vec3>{Vec3(-3, 1, 2)});
}

// ---- headless stalkers --------------------------------------------------------------------

struct Headless : Walkers {
  // With `complete` false the model reference, the agent and the audio source are left out, but
  // the strike sound stays set.
  void scene(const std::string& type, Vec3 playerAt, Json fields = Json::object(), bool complete = true) {
    player(playerAt, Json::array({{{"type", "PlayerDamageHandler"}, {"health", 100}}}));
    Json c = {{"type", type}, {"attack", "Roar"}, {"DamageMessageName", "Hurt"}};
    if (complete) c["anim"] = {{"object", "Stalker/Model"}};
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    // The script has to stay first in this list, because stalker() takes the front component
    // without searching.
    Json components = Json::array({c});
    if (complete) {
      components.push_back({{"type", "NavAgent"}, {"speed", 2.5}, {"radius", 0.4}});
      components.push_back({{"type", "AudioSource"}, {"playOnAwake", false}, {"volume", 0.6}});
    }
    objects.push_back(
        {{"name", "Stalker"},
         {"position", {0, 0, 0}},
         {"components", components},
         {"children", {{{"name", "Model"},
                        {"components", {{{"type", "Animation"}, {"playAutomatically", false},
                                         {"clips", {"idle_headless", "walkfowardheadless", "attack1"}}}}}}}}});
    load();
  }
  game::HeadlessStalker& stalker() { return *as<game::HeadlessStalker>(object("Stalker").components().front().get()); }
  float health() { return object("Player").getComponent<PlayerDamageHandler>()->health; }
  float away() { return flatDistance(object("Stalker").position(), object("Player").position()); }
  NavAgent& nav() { return *object("Stalker").getComponent<NavAgent>(); }
};

TEST_F(Headless, ItIdlesFollowsStandsOffStrikesAndGivesUp) {
  for (const char* type : {"AIMuvi", "LAI0"}) {
    SCOPED_TRACE(type);
    objects = Json::array();
    oneShots.clear();
    floor();
    scene(type, {0, 0, 15});
    // The distances in this test walk through the stalker's ranges: idle at 15 m, chasing from 9
    // m, standing off below 4 m, striking at 1.5 m and giving up at 21 m.
    frames(30);
    EXPECT_FALSE(stalker().isChasing()) << "15 m away: idle";
    EXPECT_TRUE(playing("idle_headless", "Stalker"));
    EXPECT_FLOAT_EQ(model("Stalker").state("idle_headless")->speed(), 0.4f);
    EXPECT_FALSE(nav().enabled());
    EXPECT_EQ(object("Stalker").position(), Vec3(0.0f));

    movePlayer({0, 0, 9});  // within chase range: it follows
    frames(2);
    EXPECT_TRUE(stalker().isChasing());
    ASSERT_TRUE(runUntil([&] { return away() < 4; }, 10)) << "walks up to the player";
    EXPECT_TRUE(nav().enabled() || away() < 4);
    frames(5);
    EXPECT_EQ(stalker().moveSpeed, 0) << "stands off for good";
    EXPECT_LT(away(), 4.2f);
    EXPECT_FALSE(nav().enabled());
    EXPECT_FLOAT_EQ(health(), 100) << "no strike from beyond reach";

    // The stalker stands still by now, so its position is kept once and the later player positions
    // are measured from it.
    const Vec3 s = object("Stalker").position();
    movePlayer(Vec3(s.x, 0, s.z + 1.5f));  // within reach
    std::vector<double> strikes;
    float last = health();
    // Strikes fall at about 0, 1.5 and 3 s; the next would come at 4.5 s, so a window of 4 s holds
    // three.
    const double until = now() + 4;
    while (now() < until) {
      frames();
      // A strike is noticed as a drop in health, and `last` follows it so that each drop of 0.5 is
      // counted once.
      if (health() < last) {
        strikes.push_back(now());
        EXPECT_NEAR(last - health(), 0.5f, 1e-5f);
        last = health();
      }
    }
    ASSERT_EQ(strikes.size(), 3u) << "at once, then every 1.5 s";
    EXPECT_NEAR(strikes[1] - strikes[0], 1.5, 0.021);
    EXPECT_NEAR(strikes[2] - strikes[1], 1.5, 0.021);
    EXPECT_EQ(sounded("Roar"), 3);
    EXPECT_EQ(model("Stalker").state("attack1")->layer(), 2);
    EXPECT_FLOAT_EQ(model("Stalker").state("attack1")->speed(), 2);
    // The source plays at 0.6 and the strike should be heard at 0.3, so each one-shot has to be
    // scaled by 0.3 / 0.6 = 0.5.
    for (auto& v : object("Stalker").getComponent<AudioSource>()->playback().oneShots())
      EXPECT_NEAR(v.volumeScale * 0.6f, 0.3f, 1e-5f) << "heard at 0.3";
    EXPECT_EQ(stalker().strikes(), 3);

    movePlayer(Vec3(s.x, 0, s.z + 21));  // beyond the give-up range
    frames(2);
    EXPECT_FALSE(stalker().isChasing());
    EXPECT_TRUE(playing("idle_headless", "Stalker"));
  }
}

TEST_F(Headless, AMutedSourceStaysMutedAndMissingPartsAreSaid) {
  scene("AIMuvi", {0, 0, 1.5f});
  // The volume is set after loading and before the first frame, so it is already 0 when the
  // stalker strikes.
  object("Stalker").getComponent<AudioSource>()->setVolume(0);
  frames(3);
  // At least one strike is needed, or the loop below might have no sounds to look at.
  ASSERT_GE(stalker().strikes(), 1);
  for (auto& v : object("Stalker").getComponent<AudioSource>()->playback().oneShots())
    EXPECT_EQ(v.volumeScale, 0) << "no division by the zero volume";

  // The second scene starts from an empty list, so that its Stalker and Player are the only ones.
  objects = Json::array();
  floor();
  scene("LAI0", {0, 0, 1.5f}, Json::object(), false);
  frames(3);
  EXPECT_EQ(warnings("The headless stalker has no model to animate: Stalker"), 1);
  EXPECT_EQ(warnings("The headless stalker has no navigation agent to follow with: Stalker"), 1);
  // The player is within reach from the start, so a stalker that cannot walk or animate must still
  // deal its damage.
  EXPECT_GE(stalker().strikes(), 1) << "it still strikes";
}

TEST_F(Headless, WithoutAPlayerItSaysSoAndWaits) {
  // The script stands alone with no fields set, so one object produces all three warnings. Ten
  // frames run, and each warning must still appear once.
  objects.push_back({{"name", "Stalker"}, {"components", {{{"type", "AIMuvi"}}}}});
  load();
  frames(10);
  EXPECT_EQ(warnings("The headless stalker finds no player to stalk: Stalker"), 1);
  EXPECT_EQ(warnings("The headless stalker has no model to animate: Stalker"), 1);
  EXPECT_EQ(warnings("The headless stalker has no strike sound: Stalker"), 1);
}

}  // namespace
}  // namespace ai_test
