// Navigation inside an engine: the mesh built from a scene file at load, agents driving
// their objects after the frame calls, outside moves, links, and the no-mesh cases.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/navigation/navigation.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_store.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Asks its agent for a destination as soon as it is enabled (inside the scene load).
class Seeker : public Component {
public:
  static constexpr const char* kTypeName = "NavTestSeeker";
  static void reflect(TypeBuilder<Seeker>& t) { t.field("target", &Seeker::target); }
  Vec3 target{0.0f};
  // Needs a NavAgent on the same object, as the result of the lookup is used directly. The return
  // value is ignored because the mesh may not exist yet at this point.
  void onEnable() override { getComponent<NavAgent>()->setDestination(target); }
};
// Registration lets a scene name this component by its type string, which the load-order test
// below relies on.
COGMARCH_REGISTER(Seeker)

Json slab(const std::string& name, float x0, float x1, float z0, float z1, float top = 0.0f, int area = 0) {
  // The box is 0.2 thick and centred 0.1 below top, so its upper face, the one walked on, lies
  // exactly at top: for top = -1 the centre is at -1.1.
  return Json{{"name", name},
              {"position", {(x0 + x1) / 2, top - 0.1f, (z0 + z1) / 2}},
              {"components", Json::array({{{"type", "NavWalkable"}, {"size", {x1 - x0, 0.2f, z1 - z0}}, {"area", area}}})}};
}

// Centred at 1.5 with a height of 3, so the wall stands on y = 0 and reaches y = 3.
Json wall(const std::string& name, float x0, float x1, float z0, float z1) {
  return Json{{"name", name},
              {"position", {(x0 + x1) / 2, 1.5f, (z0 + z1) / 2}},
              {"components", Json::array({{{"type", "NavObstacle"}, {"size", {x1 - x0, 3.0f, z1 - z0}}}})}};
}

// The fields are taken by value and given their type here, so a test passes just the settings it
// wants to change.
Json agent(const std::string& name, Vec3 at, Json fields = Json::object()) {
  fields["type"] = "NavAgent";
  return Json{{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", Json::array({fields})}};
}

struct NavScene : ::testing::Test {
  Engine engine;
  // Declared after engine because it is constructed from the engine's log.
  LogCapture log{engine.log()};
  NavigationModule* nav = nullptr;

  // Navigation is installed before a test loads anything, since the mesh is built as part of the
  // scene load.
  void SetUp() override { nav = &installNavigation(engine); }
  void load(Json objects, Json settings = Json::object()) {
    Json doc{{"objects", objects}};
    // The section is added only when given, so the other tests load a document without any
    // settings in it.
    if (!settings.empty()) doc["settings"] = settings;
    SceneLoadReport r = engine.scenes().loadFromJson(doc, "nav_test");
    ASSERT_TRUE(r.ok()) << r.errors.front();
  }
  NavAgent& agentOn(const std::string& name) {
    SceneObject* o = engine.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->getComponent<NavAgent>();
  }
  // Counts matching warnings over the whole test, which lets tests check both that a warning came
  // and that it was not repeated.
  int warnings(const std::string& text) const {
    int n = 0;
    for (const LogLine& l : log.lines())
      if (l.level == LogLevel::Warning && l.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(NavScene, SceneLoadBuildsTheMeshWithItsSettingsAndLinks) {
  // The floors are 2 m apart and joined only by the link. The wall leaves a 2 m strip at each end
  // in z, wide enough for an agent of radius 0.4.
  load(Json::array({slab("Floor", -10, -1, -10, 10), slab("Far", 1, 10, -10, 10), wall("Wall", -6.5f, -5.5f, -8, 8),
                    {{"name", "Navigation"},
                     {"components", Json::array({{{"type", "NavSettings"},
                                                  {"agentRadius", 0.4},
                                                  {"links", Json::array({{{"start", {-2, 0, 0}}, {"end", {2, 0, 0}}}})}}})}}}));
  ASSERT_TRUE(nav->hasMesh());
  EXPECT_GT(nav->polygonCount(), 0);
  EXPECT_FLOAT_EQ(nav->settings().agentRadius, 0.4f);
  ASSERT_EQ(nav->links().size(), 1u);
  EXPECT_FALSE(nav->debugTriangles().vertices.empty());
  // The query point hangs 2 m above the floor. It is within the search distance of 3, so the hit
  // has to come back at floor height.
  auto hit = nav->samplePosition({-3, 2, 3}, 3.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.y, 0.0f, 0.02f);

  // Round the wall, then over the link: longer than the straight line, and complete.
  NavPath p = nav->calculatePath({-8, 0, 0}, {6, 0, 0});
  EXPECT_EQ(p.status, NavPathStatus::Complete);
  // The straight line is 14 m; the extra metre makes sure that the path really goes round the
  // wall.
  EXPECT_GT(p.length(), 14.0f + 1.0f);
  // Walkable only: the link is a jump, so the far side cannot be reached.
  EXPECT_EQ(nav->calculatePath({-8, 0, 0}, {6, 0, 0}, kNavWalkableOnly).status, NavPathStatus::Partial);
  // 40 m up there is no mesh near the end point, so there is no path at all. In the case above
  // both ends are on the mesh and the path is merely cut short.
  EXPECT_EQ(nav->calculatePath({-8, 0, 0}, {6, 40, 0}).status, NavPathStatus::Invalid);
}

TEST_F(NavScene, SettingsSectionOfTheSceneFileIsRead) {
  load(Json::array({slab("Floor", -10, 10, -10, 10)}), Json{{"navigation", {{"agentRadius", 1.0}, {"cellSize", 0.25}}}});
  ASSERT_TRUE(nav->hasMesh());
  EXPECT_FLOAT_EQ(nav->settings().agentRadius, 1.0f);
  EXPECT_FLOAT_EQ(nav->settings().cellSize, 0.25f);
  auto edge = nav->samplePosition({9.9f, 0, 0}, 3.0f);
  ASSERT_TRUE(edge);
  // The floor ends at x = 10 and the agent's radius of 1.0 moves the mesh edge in to about 9. The
  // tolerance is a little more than one cell of 0.25.
  EXPECT_NEAR(edge->position.x, 9.0f, 0.3f);
}

TEST_F(NavScene, MarkersTakeTheBoxColliderAndFollowRotationAndScale) {
  // A floor half as big as its collider says, scaled up twice; a wall lying along x, turned
  // to stand along z; a marker with nothing to measure.
  load(Json::array(
      {{{"name", "Floor"}, {"position", {0, -0.1, 0}}, {"scale", {2, 1, 2}},
        {"components", Json::array({{{"type", "BoxCollider"}, {"size", {10, 0.2, 10}}}, {{"type", "NavWalkable"}}})}},
       {{"name", "Wall"}, {"position", {0, 1.5, 0}}, {"rotation", {0, 90, 0}},
        {"components", Json::array({{{"type", "BoxCollider"}, {"size", {12, 3, 1}}}, {{"type", "NavObstacle"}}})}},
       {{"name", "Nothing"}, {"components", Json::array({{{"type", "NavWalkable"}}})}}}));
  ASSERT_TRUE(nav->hasMesh());
  EXPECT_TRUE(nav->samplePosition({9, 0, 9}, 0.5f));  // the scaled floor reaches 10 m out
  NavPath p = nav->calculatePath({-5, 0, 0}, {5, 0, 0});
  EXPECT_EQ(p.status, NavPathStatus::Complete);
  // Touching the wall's corners at x = +-0.5, z = 6 would take 7.5 + 1 + 7.5 = 16 m, so any path
  // that keeps clear of the wall is longer.
  EXPECT_GT(p.length(), 16.0f);  // round the wall's ends at z = +-6
  EXPECT_EQ(warnings("NavWalkable on \"Nothing\" has no size and no BoxCollider"), 1);
}

TEST_F(NavScene, AgentWalksItsObjectAndStopsWithinStoppingDistance) {
  load(Json::array({slab("Floor", -10, 10, -10, 10), wall("Wall", -0.5f, 0.5f, -6, 6),
                    agent("Walker", {-6, 0, 0}, {{"stoppingDistance", 1.0}, {"baseOffset", 1.0}})}));
  NavAgent& a = agentOn("Walker");
  SceneObject& obj = a.object();
  const Vec3 dest(6, 0, 0);
  ASSERT_TRUE(a.setDestination(dest));
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
  EXPECT_FALSE(a.pathPending());
  const float total = a.remainingDistance();
  // The agent was placed with a baseOffset of 1, yet its path is measured on the ground, so it
  // matches a query that starts at y = 0.
  EXPECT_NEAR(total, nav->calculatePath({-6, 0, 0}, dest).length(), 0.05f);
  EXPECT_GT(total, 12.5f);
  // The first ten frames run whatever the velocity is, because the agent starts at rest and the
  // loop would otherwise end before it set off.
  for (int frame = 0; frame < 60 * 15 && (frame < 10 || glm::length(a.velocity()) > 1e-4f); ++frame) {
    engine.runFrame(kDt);
    // Taking off the baseOffset gives the point on the floor that path queries expect.
    Vec3 ground = obj.position() - Vec3(0, 1, 0);
    EXPECT_NEAR(obj.position().y, 1.0f, 0.02f);  // held at baseOffset above the mesh
    if (frame % 20 == 0 && a.remainingDistance() > 1.5f) {
      ASSERT_NEAR(a.remainingDistance(), nav->calculatePath(ground, dest).length(), 0.1f) << "frame " << frame;
    }
  }
  EXPECT_LE(a.remainingDistance(), 1.0f + 1e-3f);
  // The lower bound shows that the agent stopped near its stopping distance of 1.0 and did not
  // walk on to the destination.
  EXPECT_GT(a.remainingDistance(), 0.7f);
  EXPECT_LE(glm::distance(obj.position() - Vec3(0, 1, 0), dest), 1.05f);
  EXPECT_GT(obj.forward().x, 0.5f);  // turned to face its way
  // Asking again for where it already stands: a complete path of nothing.
  ASSERT_TRUE(a.setDestination(obj.position() - Vec3(0, 1, 0)));
  EXPECT_NEAR(a.remainingDistance(), 0.0f, 0.05f);
}

TEST_F(NavScene, StoppedAgentGivenANewDestinationStaysPutUntilResumed) {
  load(Json::array({slab("Floor", -10, 10, -10, 10), agent("Walker", {-5, 0, 0})}));
  NavAgent& a = agentOn("Walker");
  engine.runFrame(kDt);
  // Stopping comes before the new destination on purpose: setting one must plan a path without
  // also letting the agent go.
  a.stop();
  ASSERT_TRUE(a.setDestination({5, 0, 0}));
  EXPECT_TRUE(a.isStopped());
  EXPECT_TRUE(a.hasPath());
  Vec3 at = a.object().position();
  engine.runSeconds(1.0);
  EXPECT_EQ(a.object().position(), at);
  EXPECT_NEAR(a.remainingDistance(), 10.0f, 0.05f);
  a.resume();
  engine.runSeconds(1.0);
  EXPECT_GT(a.object().position().x, at.x + 1.0f);
}

TEST_F(NavScene, OutsideWritesToTheTransformArePickedUp) {
  load(Json::array({slab("Floor", -10, 10, -10, 10), wall("Wall", -0.5f, 0.5f, -6, 6), agent("Walker", {-6, 0, 0})}));
  NavAgent& a = agentOn("Walker");
  SceneObject& obj = a.object();
  // The destination is on the agent's own side of the wall, so the jump to the other side below
  // changes the length of the path a great deal.
  ASSERT_TRUE(a.setDestination({-6, 0, 8}));
  engine.runSeconds(0.5);
  // A nudge sideways: the agent goes on from where it was put, not from where it was.
  Vec3 before = obj.position();
  obj.setPosition(before + Vec3(1.0f, 0, 0));
  engine.runFrame(kDt);
  // The tolerance leaves room for the one frame of walking that follows the nudge.
  EXPECT_NEAR(obj.position().x, before.x + 1.0f, 0.1f);
  // A jump to the far side of the wall: the path is planned again from there.
  obj.setPosition({6, 0, 0});
  // Read before another frame is run, so asking for the distance must itself notice the new
  // position and plan again.
  EXPECT_NEAR(a.remainingDistance(), nav->calculatePath({6, 0, 0}, {-6, 0, 8}).length(), 0.05f);
  engine.runFrame(kDt);
  // An agent that kept its own idea of where it was would have written the object back to the near
  // side, at negative x.
  EXPECT_GT(obj.position().x, 5.0f);
  // While stopped, a rotation written from outside stays.
  a.stop();
  obj.setRotation(quatFromEuler({0, 33, 0}));
  engine.runFrames(5);
  EXPECT_NEAR(obj.eulerAngles().y, 33.0f, 1e-3f);
}

TEST_F(NavScene, LinkOfFourMetresAtSpeedTwoTakesTwoSeconds) {
  load(Json::array({slab("Near", -10, -1, -5, 5), slab("Far", 1, 10, -5, 5), agent("Jumper", {-6, 0, 0}, {{"speed", 2.0}}),
                    {{"name", "Navigation"},
                     {"components",
                      Json::array({{{"type", "NavSettings"},
                                    {"links", Json::array({{{"start", {-2, 0, 0}}, {"end", {2, 0, 0}}, {"bidirectional", false}}})}}})}}}));
  NavAgent& a = agentOn("Jumper");
  ASSERT_TRUE(a.setDestination({6, 0, 0}));
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
  // -1 means not yet. The time of leaving is taken only after the time of getting on is set, and
  // it ends the loop.
  double onAt = -1, offAt = -1;
  NavLinkData seen;
  for (int frame = 0; frame < 60 * 12 && offAt < 0; ++frame) {
    engine.runFrame(kDt);
    if (a.isOnOffMeshLink() && onAt < 0) {
      onAt = engine.time().time;
      // Copied while the agent is on the link, because the data is no longer valid once it has
      // left, as the last check shows.
      seen = a.currentOffMeshLink();
    }
    if (!a.isOnOffMeshLink() && onAt >= 0) offAt = engine.time().time;
  }
  ASSERT_GE(onAt, 0) << "never got on the link";
  ASSERT_GE(offAt, 0) << "never got off the link";
  // 4 m at speed 2 is 2 s. Both times are read at whole frames, so the difference may be off by a
  // frame or two.
  EXPECT_NEAR(offAt - onAt, 2.0, 2.5 * kDt);
  ASSERT_TRUE(seen.valid);
  EXPECT_NEAR(seen.start.x, -2.0f, 1e-3f);
  EXPECT_NEAR(seen.end.x, 2.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(seen.start, seen.end), 4.0f, 1e-3f);
  EXPECT_FALSE(a.currentOffMeshLink().valid);
}

TEST_F(NavScene, SceneWithoutWalkableGeometryHasNoMeshAndAgentsSaySoOnce) {
  // An obstacle only takes ground away, so a scene with a wall and no walkable surface gives
  // nothing to build a mesh from.
  load(Json::array({wall("Wall", 0, 1, 0, 4), agent("Lost", {0, 0, 0})}));
  EXPECT_FALSE(nav->hasMesh());
  EXPECT_EQ(nav->polygonCount(), 0);
  EXPECT_EQ(nav->calculatePath({0, 0, 0}, {1, 0, 0}).status, NavPathStatus::Invalid);
  EXPECT_FALSE(nav->samplePosition({0, 0, 0}, 5.0f));
  NavAgent& a = agentOn("Lost");
  // Each round asks again and runs a frame, so a warning repeated per request or per frame would
  // raise the count checked below.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(a.setDestination({3, 0, 0}));
    engine.runFrame(kDt);
  }
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Invalid);
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.remainingDistance(), 0.0f);
  EXPECT_FALSE(a.isOnMesh());
  EXPECT_EQ(a.object().position(), Vec3(0.0f));
  EXPECT_EQ(warnings("no navigation mesh"), 1);
}

TEST_F(NavScene, AgentAwayFromTheMeshSaysSoOnce) {
  // 20 m above the floor is too far for the agent to be placed on the mesh, though the mesh itself
  // exists.
  load(Json::array({slab("Floor", -10, 10, -10, 10), agent("Floating", {0, 20, 0})}));
  ASSERT_TRUE(nav->hasMesh());
  NavAgent& a = agentOn("Floating");
  EXPECT_FALSE(a.setDestination({3, 0, 0}));
  // The second request fails like the first but must not add a second warning.
  EXPECT_FALSE(a.setDestination({3, 0, 0}));
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Invalid);
  EXPECT_EQ(warnings("not on the navigation mesh"), 1);
  // Put onto the mesh by a warp, it works.
  EXPECT_TRUE(a.warp({0, 0, 0}));
  EXPECT_TRUE(a.setDestination({3, 0, 0}));
  EXPECT_NEAR(a.object().position().y, 0.0f, 0.02f);
}

TEST_F(NavScene, DestinationAskedForDuringTheLoadIsPlannedOnceTheMeshExists) {
  // The seeker asks while the scene is still being created, before any mesh exists.
  Json seeker = agent("Early", {-5, 0, 0});
  // Appended after the NavAgent, and the object itself is listed before the floor, so the request
  // comes as early in the load as it can.
  seeker["components"].push_back({{"type", "NavTestSeeker"}, {"target", {5, 0, 0}}});
  load(Json::array({seeker, slab("Floor", -10, 10, -10, 10)}));
  NavAgent& a = agentOn("Early");
  EXPECT_TRUE(a.isOnMesh());
  EXPECT_TRUE(a.hasPath());
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
  // A request made too early is kept for later, not reported as a failure.
  EXPECT_EQ(warnings("NavAgent"), 0);
  engine.runSeconds(1.0);
  EXPECT_GT(a.object().position().x, -4.0f);
}

TEST_F(NavScene, DisabledAgentIgnoresDestinationsAndStartsAfreshWhenEnabled) {
  load(Json::array({slab("Floor", -10, 10, -10, 10), agent("Walker", {-5, 0, 0})}));
  NavAgent& a = agentOn("Walker");
  ASSERT_TRUE(a.setDestination({5, 0, 0}));
  a.setEnabled(false);
  // Disabling drops the path at once, without waiting for a frame.
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(a.setDestination({5, 0, 0}));
  EXPECT_FALSE(a.setDestination({5, 0, 0}));
  EXPECT_EQ(warnings("not active and enabled"), 1);
  engine.runSeconds(0.5);
  EXPECT_EQ(a.object().position().x, -5.0f);
  a.setEnabled(true);
  // Enabling does not bring the old path back; the agent stands still until it is given a new
  // destination.
  EXPECT_FALSE(a.hasPath());
  EXPECT_TRUE(a.setDestination({5, 0, 0}));
  engine.runSeconds(1.0);
  EXPECT_GT(a.object().position().x, -4.0f);
}

TEST_F(NavScene, AgentAddedAtRunTimeWalksAtOnceAndRemovedItStops) {
  load(Json::array({slab("Floor", -10, 10, -10, 10)}));
  SceneObject* monster = engine.createObject("Monster");
  // The position is set before the agent is added, so the agent starts from the right place on the
  // mesh.
  monster->setPosition({-5, 0, 2});
  auto* a = monster->addComponent<NavAgent>();
  // No frame has run since the component was added, so it has to be on the mesh already.
  ASSERT_TRUE(a->setDestination({5, 0, 2}));
  EXPECT_NEAR(a->remainingDistance(), 10.0f, 0.05f);
  engine.runSeconds(1.0);
  EXPECT_GT(monster->position().x, -4.0f);
  monster->removeComponent(a);  // at the end of this frame, which it still walks
  engine.runFrame(kDt);
  // Read after the frame in which the removal takes effect. From here on, nothing may move the
  // object.
  float x = monster->position().x;
  engine.runSeconds(1.0);
  EXPECT_EQ(monster->position().x, x);
}

TEST_F(NavScene, EachSceneGetsItsOwnMesh) {
  load(Json::array({slab("Floor", -10, 10, -10, 10)}));
  ASSERT_TRUE(nav->hasMesh());
  load(Json::array({slab("Small", 0, 4, 0, 4), slab("Other", 10, 14, 0, 4)}));
  ASSERT_TRUE(nav->hasMesh());
  // This point lies only on the first scene's floor, so finding it would mean that the old mesh
  // had survived the second load.
  EXPECT_FALSE(nav->samplePosition({-8, 0, -8}, 1.0f));
  EXPECT_TRUE(nav->samplePosition({12, 0, 2}, 1.0f));
  load(Json::array({agent("Alone", {0, 0, 0})}));
  // A scene without walkable ground also has to drop the mesh of the scene before it.
  EXPECT_FALSE(nav->hasMesh());
}

}  // namespace

namespace {

// Departure lines end with the path's length, which depends on the mesh's exact edges.
std::string withoutLength(const std::string& text) {
  // Cuts the text at the first comma after ", path ": "x, path Complete, 5" becomes "x, path
  // Complete". The search starts at k + 2 to step over the comma just found, and text without
  // either part is returned whole.
  size_t k = text.find(", path ");
  size_t m = k == std::string::npos ? k : text.find(',', k + 2);
  return m == std::string::npos ? text : text.substr(0, m);
}

// The demo scene in content/: round the wall, then over the link, as its log lines say.
TEST(NavDemo, WalksRoundTheWallAndOverTheLink) {
  EngineConfig cfg;
  cfg.contentDir = COGMARCH_CONTENT_DIR;
  Engine engine(cfg);
  LogCapture log(engine.log());
  installNavigation(engine);
  installRenderer(engine);  // the demo also shows what it does: a camera over its floors and agent
  ASSERT_TRUE(engine.scenes().loadProject(cfg.contentDir));
  ASSERT_TRUE(engine.scenes().loadNow("nav_demo").ok());
  SceneObject* walker = engine.find("Walker");
  ASSERT_NE(walker, nullptr);
  float maxZ = -100;
  for (int i = 0; i < 60 * 14; ++i) {
    engine.runFrame(1.0f / 60.0f);
    // Measured only while x is below -2, so it records how far the walker swung out on the wall's
    // side and not what it did later on the route.
    if (walker->position().x < -2.0f) maxZ = std::max(maxZ, walker->position().z);
  }
  EXPECT_GT(maxZ, 3.0f);  // went round the wall's open end
  std::vector<std::string> story;
  for (const LogLine& l : log.lines()) {
    EXPECT_NE(l.level, LogLevel::Warning) << l.text;
    EXPECT_NE(l.level, LogLevel::Error) << l.text;
    // Lines containing " at (" are left out unless they report a reached point or the end of the
    // link. Any other line goes into the story, so an unexpected message fails the comparison.
    if (l.text.find(" at (") == std::string::npos || l.text.find("reached") != std::string::npos ||
        l.text.find("off the link") != std::string::npos)
      story.push_back(withoutLength(l.text));
  }
  // Compared as text and in order, so even the sign in "-0.0" counts.
  const std::vector<std::string> expected = {
      "Walker: walking to point 1 (0.0, 0.0, -4.0), path Complete",
      "Walker: reached point 1 at (-0.0, 0.0, -4.0)",
      "Walker: walking to point 2 (9.0, -1.0, 0.0), path Complete",
      "Walker: crossing an off-mesh link from (3.2, 0.0, 0.0) to (6.8, -1.0, 0.0)",
      "Walker: off the link at (6.8, -1.0, 0.0)",
      "Walker: reached point 2 at (9.0, -1.0, 0.0)",
      "Walker: route done"};
  EXPECT_EQ(story, expected);
}

}  // namespace
