// The inner agent layer: steering to arrival, braking, stopping, links, turning, avoidance
// and following outside moves, on meshes built from boxes.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "nav_geometry_util.h"
#include "platform/navigation/nav_motion.h"

using namespace platform;
using platform::detail::AgentMotion;
using platform::detail::AgentStepper;
using platform::detail::NavGeometry;
using platform::detail::NavMesh;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Rotates +z by q and measures the angle of the result from +z towards +x: facing +z gives 0, +x
// gives 90 and -x gives -90. A half turn may come out as 180 or -180, so callers compare the
// absolute value.
float yawDegrees(Quat q) {
  Vec3 f = q * Vec3(0, 0, 1);
  return std::atan2(f.x, f.z) * kRad2Deg;
}

// A mesh, some agents on it and a clock.
struct Level {
  std::unique_ptr<NavMesh> mesh;
  // Held by pointer so that the references add() returns and the raw pointers in list stay valid
  // when this vector grows. Declared after mesh, so the agents are destroyed before the mesh they
  // were bound to.
  std::vector<std::unique_ptr<AgentMotion>> agents;
  AgentStepper stepper;
  std::vector<AgentMotion*> list;

  explicit Level(const NavGeometry& g, std::vector<NavLinkDesc> links = {}) : mesh(navtest::build(g, links)) {}
  // The agent is bound before it is placed, since placing needs a mesh to look on. A failed
  // placement is recorded as a test failure, but the agent still joins the list and is stepped.
  AgentMotion& add(Vec3 at, detail::AgentParams p = {}) {
    agents.push_back(std::make_unique<AgentMotion>());
    AgentMotion& a = *agents.back();
    a.params = p;
    a.bind(mesh.get());
    EXPECT_TRUE(a.place(at));
    list.push_back(&a);
    return a;
  }
  void step() { stepper.step(list, kDt); }
};

NavGeometry openFloor() {
  NavGeometry g;
  navtest::addSlab(g, -10, 10, -10, 10);
  return g;
}

// The wall is 1 m thick and spans z from -6 to 6 on a floor that reaches z = 10 both ways, so a
// path across x = 0 has to go round one of its ends.
NavGeometry floorWithWall() {
  NavGeometry g = openFloor();
  navtest::addWall(g, -0.5f, 0.5f, -6, 6);
  return g;
}

struct ArrivalCase {
  const char* name;
  float stoppingDistance;
  bool autoBraking;
  bool wall;
  // The lower bound catches an agent that overruns its stopping distance, the upper one an agent
  // that halts too early. Without braking the agent may coast on, so that case allows anything
  // down to 0.
  float minStop, maxStop;  // final distance to the destination
};

class Arrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(Arrival, StopsWithinStoppingDistanceAndReportsRemainingOnTheWay) {
  const ArrivalCase& c = GetParam();
  Level level(c.wall ? floorWithWall() : openFloor());
  ASSERT_TRUE(level.mesh);
  detail::AgentParams p;
  p.stoppingDistance = c.stoppingDistance;
  p.autoBraking = c.autoBraking;
  AgentMotion& a = level.add({-7, 0, 0}, p);
  const Vec3 dest(7, 0, 0);
  ASSERT_EQ(a.setDestination(dest), NavPathStatus::Complete);
  NavPath check;
  level.mesh->calculatePath(a.position, dest, kNavAllAreas, check);
  // A path planned separately on the same mesh serves as the expected length, so the test needs no
  // hand-computed detour for the wall case.
  EXPECT_NEAR(a.remainingDistance(), check.length(), 0.05f);

  bool moved = false;
  float maxSpeed = 0;
  // The cap is 20 simulated seconds. An agent that never comes to rest leaves the loop here and
  // fails the speed check below.
  for (int frame = 0; frame < 60 * 20; ++frame) {
    level.step();
    float speed = glm::length(a.velocity);
    maxSpeed = std::max(maxSpeed, speed);
    // Latches once the agent has really moved, so that a low speed at the start is not mistaken
    // for arrival.
    moved = moved || speed > 0.1f;
    // Compared four times a second, and only well before the stop: with a stopping distance of 1.5
    // the checks end once 2.0 or less remains.
    if (frame % 15 == 0 && a.remainingDistance() > c.stoppingDistance + 0.5f) {
      level.mesh->calculatePath(a.position, dest, kNavAllAreas, check);
      ASSERT_NEAR(a.remainingDistance(), check.length(), 0.1f) << "frame " << frame;
    }
    if (moved && speed < 1e-4f) break;
  }
  EXPECT_LE(maxSpeed, p.speed + 0.01f);
  EXPECT_LT(glm::length(a.velocity), 1e-4f);
  // Height is dropped because the surface of the built mesh need not lie exactly at y = 0, and
  // only the distance along the floor counts here.
  float d = glm::distance(Vec3(a.position.x, 0, a.position.z), dest);
  EXPECT_GE(d, c.minStop);
  EXPECT_LE(d, c.maxStop);
  EXPECT_LE(a.remainingDistance(), c.stoppingDistance + 0.01f);
  // Arriving does not clear the path; the agent still holds it while it stands at the end.
  EXPECT_TRUE(a.hasPath());
}

// The generator at the end turns each case's name into part of the test's name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arrival,
    ::testing::Values(ArrivalCase{"ToTheEnd", 0.0f, true, false, 0.0f, 0.02f},
                      ArrivalCase{"BrakesAtStoppingDistance", 1.5f, true, false, 1.3f, 1.51f},
                      ArrivalCase{"WithoutBrakingStillNeverPassesTheEnd", 1.5f, false, false, 0.0f, 1.51f},
                      ArrivalCase{"AroundAWall", 0.5f, true, true, 0.3f, 0.51f}),
    [](const ::testing::TestParamInfo<ArrivalCase>& i) { return std::string(i.param.name); });

TEST(AgentMotion, StoppedAgentGivenADestinationStaysPutUntilResumed) {
  Level level(openFloor());
  AgentMotion& a = level.add({-5, 0, 0});
  a.stopped = true;
  ASSERT_EQ(a.setDestination({5, 0, 0}), NavPathStatus::Complete);
  Vec3 start = a.position;
  for (int i = 0; i < 60; ++i) level.step();
  // Compared exactly: a stopped agent's position must not change by even a rounding step.
  EXPECT_EQ(a.position, start);
  EXPECT_EQ(a.velocity, Vec3(0.0f));
  EXPECT_NEAR(a.remainingDistance(), 10.0f, 0.05f);
  a.stopped = false;
  for (int i = 0; i < 60; ++i) level.step();
  EXPECT_GT(a.position.x, start.x + 1.0f);
  // Stopping again halts at once, mid-way.
  a.stopped = true;
  Vec3 mid = a.position;
  level.step();
  EXPECT_EQ(a.position, mid);
}

TEST(AgentMotion, CrossesALinkAtItsSpeedAndReportsTheEnds) {
  // The slabs end at x = -1 and x = 1, so the link is the only way over the 2 m gap.
  NavGeometry g;
  navtest::addSlab(g, -10, -1, -5, 5);
  navtest::addSlab(g, 1, 10, -5, 5, -1.0f);  // a drop of 1 m
  Level level(g, {NavLinkDesc{Vec3(-2, 0, 0), Vec3(2, -1, 0), false, kNavAreaJump}});
  ASSERT_TRUE(level.mesh);
  ASSERT_EQ(level.mesh->links().size(), 1u);
  // The ends are read back from the mesh rather than from the request, because building may shift
  // them slightly onto the surface. The length should be near sqrt(16 + 1), about 4.12 m.
  const NavLinkDesc link = level.mesh->links()[0];
  const float length = glm::distance(link.start, link.end);
  ASSERT_NEAR(length, std::hypot(4.0f, 1.0f), 0.02f);

  detail::AgentParams p;
  p.speed = 2.0f;
  AgentMotion& a = level.add({-6, 0, 0}, p);
  ASSERT_EQ(a.setDestination({6, -1, 0}), NavPathStatus::Complete);
  int framesOnLink = 0;
  bool checkedRemaining = false;
  for (int frame = 0; frame < 60 * 20 && glm::distance(a.position, Vec3(6, -1, 0)) > 0.05f; ++frame) {
    level.step();
    if (!a.isOnLink()) continue;
    ++framesOnLink;
    EXPECT_NEAR(glm::distance(a.linkStart(), link.start), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(a.linkEnd(), link.end), 0.0f, 1e-4f);
    // The speed is measured along the slope, drop included, so it has to equal the agent's full
    // speed on each frame spent on the link.
    EXPECT_NEAR(glm::length(a.velocity), 2.0f, 1e-3f);
    // After 30 frames at 2 m/s the agent is about 1 m along the link. What remains is the other
    // 3.12 m or so plus 4 m of walking from the link's end to x = 6, about 7.1 m.
    if (framesOnLink == 30) {
      checkedRemaining = true;
      EXPECT_NEAR(a.remainingDistance(), glm::distance(a.position, link.end) + glm::distance(link.end, Vec3(6, a.linkEnd().y, 0)),
                  0.1f);
    }
  }
  EXPECT_TRUE(checkedRemaining);
  // 4.12 m at 2 m/s takes about 2.06 s. Getting on and off can fall between two frames, hence the
  // tolerance of one and a half frames.
  EXPECT_NEAR(framesOnLink * kDt, length / 2.0f, 1.5f * kDt);
  EXPECT_LT(glm::distance(a.position, Vec3(6, -1, 0)), 0.2f);
}

TEST(AgentMotion, TurnsAtTheAngularSpeedAboutTheVerticalOnly) {
  Level level(openFloor());
  detail::AgentParams p;
  // At 60 steps a second this is 1.5 degrees a step: 30 steps give 45 and 60 give 90. The
  // tolerance of 1.6 is just over one step.
  p.angularSpeed = 90.0f;
  AgentMotion& a = level.add({0, 0, 5}, p);
  a.rotation = Quat(1, 0, 0, 0);  // facing +z, destination straight behind
  ASSERT_EQ(a.setDestination({0, 0, -5}), NavPathStatus::Complete);
  for (int i = 0; i < 30; ++i) level.step();
  EXPECT_NEAR(std::abs(yawDegrees(a.rotation)), 45.0f, 1.6f);
  for (int i = 0; i < 30; ++i) level.step();
  EXPECT_NEAR(std::abs(yawDegrees(a.rotation)), 90.0f, 1.6f);
  for (int i = 0; i < 70; ++i) level.step();
  // 130 steps could turn 195 degrees, so this also shows that the turn ends at the target heading
  // instead of running past it.
  EXPECT_NEAR(std::abs(yawDegrees(a.rotation)), 180.0f, 0.5f);
  // If the up vector is still vertical, the turn has added no pitch or roll.
  Vec3 up = a.rotation * Vec3(0, 1, 0);
  EXPECT_NEAR(up.y, 1.0f, 1e-5f);
}

TEST(AgentMotion, AgentsMeetingHeadOnPassWithoutOverlapping) {
  Level level(openFloor());
  AgentMotion& a = level.add({-6, 0, 0});
  // The small offset in z keeps the two from meeting in perfect symmetry, where neither side would
  // be the better one to pass on.
  AgentMotion& b = level.add({6, 0, 0.05f});
  a.setDestination({6, 0, 0});
  b.setDestination({-6, 0, 0});
  float closest = 100;
  for (int i = 0; i < 60 * 10; ++i) {
    level.step();
    // Tracked on each frame, because an overlap while passing would no longer show in the final
    // positions.
    closest = std::min(closest, glm::distance(a.position, b.position));
  }
  EXPECT_GE(closest, 0.95f);
  EXPECT_LT(glm::distance(a.position, Vec3(6, 0, 0)), 0.3f);
  EXPECT_LT(glm::distance(b.position, Vec3(-6, 0, 0)), 0.3f);
}

// A crowd standing around is more neighbours than avoidance weighs: the one in the way is
// among those weighed, so the walker steers around it instead of running into it.
TEST(AgentMotion, InACrowdTheNeighbourInTheWayIsTheOneAvoided) {
  Level level(openFloor());
  // Beside the walker's line, clear of it.
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 5; ++col) level.add({-5.0f + 1.1f * float(col), 0, -1.3f - 1.1f * float(row)});
  // Added after the thirty bystanders, so a choice of neighbours that simply took the first ones
  // in the list would leave out the one that matters.
  AgentMotion& inTheWay = level.add({0, 0, 0});
  AgentMotion& walker = level.add({-2.5f, 0, 0.02f});
  walker.setDestination({4, 0, 0});
  float sideways = 0;
  // Stops looking once the walker is within 1 m of the standing agent, so only a turn made
  // beforehand counts.
  for (int i = 0; i < 60 && walker.position.x < -1.0f; ++i) {
    level.step();
    sideways = std::max(sideways, std::abs(walker.position.z - 0.02f));
  }
  EXPECT_GT(sideways, 0.05f) << "it turns aside before it reaches the one in its way";
  for (int i = 0; i < 60 * 4; ++i) level.step();
  EXPECT_LT(glm::distance(walker.position, Vec3(4, 0, 0)), 0.3f);
  // The height is compared with itself, as only a push along the floor is of interest.
  EXPECT_EQ(inTheWay.position, Vec3(0, inTheWay.position.y, 0)) << "a standing agent is not pushed";
}

TEST(AgentMotion, FollowsOutsideMovesAndReplansAfterAJump) {
  Level level(floorWithWall());
  AgentMotion& a = level.add({-5, 0, 0});
  ASSERT_EQ(a.setDestination({5, 0, -8}), NavPathStatus::Complete);
  // A small push slides over the mesh and keeps the path.
  a.follow({-5, 0, 0.3f});
  EXPECT_NEAR(a.position.z, 0.3f, 1e-3f);
  EXPECT_TRUE(a.hasPath());
  // A push into the wall stops at the wall's clearance.
  a.follow({-1.5f, 0, 0});
  // The wall's near face is at x = -0.5, so this target lies inside it. The agent has to end at
  // least 0.4 m short of the face.
  a.follow({0.0f, 0, 0});
  EXPECT_LT(a.position.x, -0.9f);
  // A teleport to the other side: placed there, path planned again from there.
  a.follow({5, 0, 0});
  EXPECT_NEAR(a.position.x, 5.0f, 1e-3f);
  EXPECT_TRUE(a.hasPath());
  // The destination is straight along z from the new place, 8 m away. A path kept from the old
  // side of the wall would be longer.
  EXPECT_NEAR(a.remainingDistance(), 8.0f, 0.05f);
}

// With no mesh bound, calls have to fail by their return values, and a step over such an agent
// must leave it at rest.
TEST(AgentMotion, WithoutAMeshNothingMovesAndThePathIsInvalid) {
  AgentMotion a;
  a.bind(nullptr);
  EXPECT_FALSE(a.place({0, 0, 0}));
  EXPECT_EQ(a.setDestination({3, 0, 0}), NavPathStatus::Invalid);
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.remainingDistance(), 0.0f);
  AgentStepper s;
  std::vector<AgentMotion*> list{&a};
  s.step(list, kDt);
  EXPECT_EQ(a.velocity, Vec3(0.0f));
}

}  // namespace
