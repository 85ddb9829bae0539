// The scripted scares that are not switch triggers: the beds flung across the room when the
// player stands by them, and the stalker that jumps between hidden points.

#include <cmath>
#include <set>

#include "ai/FlungBed.h"
#include "ai/Slender.h"
#include "ai_world.h"

namespace ai_test {
namespace {

// Builds small scenes around a flung bed or a jumping stalker, steps the game through them and
// checks positions, velocities, sounds and warnings. Scene parts are appended to the shared object
// list and take effect at load(), so a test that loads several scenes empties the list first. The
// bed tests move the player into a trigger volume and follow the push it causes. The stalker tests
// sample the script's jump counter frame by frame, because a position alone cannot show a jump
// that lands where the last one did.
struct ScriptedScares : AiWorld {
  // A floating bed (no gravity, no drag) with a solid frame and a wider trigger volume.
  void bed(const std::string& type, float mass, bool complete = true) {
    Json script = {{"type", type}};
    if (complete) script["KoikaAction"] = "Roar";
    // From the bed's centre the frame reaches 0.5 m along x and the trigger 2 m, so a player at x
    // 1.7 is in the volume without touching the solid part.
    Json components = Json::array({{{"type", "BoxCollider"}, {"size", {1, 0.5, 2}}},
                                   {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 4}}}, script});
    if (complete) {
      components.push_back({{"type", "RigidBody"}, {"mass", mass}, {"useGravity", false}, {"drag", 0},
                            {"angularDrag", 0}});
      components.push_back({{"type", "AudioSource"}, {"playOnAwake", false}});
    }
    objects.push_back({{"name", "Bed"}, {"position", {0, 1, 0}}, {"components", components}});
  }
  RigidBody& body() { return *object("Bed").getComponent<RigidBody>(); }
};

TEST_F(ScriptedScares, TheBedIsFlungOnceForThePlayerWithItsOwnPush) {
  struct Case {
    const char* type;
    float mass;
    Vec3 force, torque;
    double lifetime;  // below 0: it stays
  };
  // The push lasts one step, so the speed gained is force * 0.02 / mass: (0, 2.5, -10) for the
  // first row and (-6, 0, 0) for the second.
  const Case cases[] = {
      {"ForceForKoika", 2, {0, 250, -1000}, {0, 50, 50}, 5},
      {"ForceForKoika1", 100, {-30000, 0, 0}, {0, 0, 30000}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    objects = Json::array();
    // sounded() is checked for exactly one crash, so the sounds of the previous row must not be
    // left in the list.
    oneShots.clear();
    floor();
    bed(c.type, c.mass);
    player({8, 0, 0});
    load();
    frames(5);
    EXPECT_EQ(body().velocity(), Vec3(0.0f));

    movePlayer({1.7f, 0, 0});  // inside the volume, clear of the frame
    frames(1);
    ASSERT_EQ(sounded("Roar"), 1);
    EXPECT_EQ(object("Bed").getComponent<game::FlungBed>()->doorState(), game::EventDoorState::inTrigger);
    const double pushed = now();
    // The crash sound and the door state are there after the first frame; the velocity is read one
    // frame later, when the physics has used the force.
    frames(1);
    // A force for one step of 0.02 s: the velocity it leaves behind, and it is left alone after.
    const Vec3 expected = c.force * (kStep / c.mass);
    EXPECT_NEAR(glm::distance(body().velocity(), expected), 0, 0.02f * glm::length(expected));
    EXPECT_GT(glm::length(body().angularVelocity()), 0);
    const Vec3 after = body().velocity();
    // A force applied again in any of these frames would change the velocity by the full expected
    // amount once more, far beyond the 0.001 allowed.
    frames(10);
    EXPECT_NEAR(glm::distance(body().velocity(), after), 0, 1e-3f) << "pushed in one step only";
    EXPECT_EQ(sounded("Roar"), 1);

    // The bed may be destroyed while time runs, so it is watched through a reference that turns
    // false, not looked up by name again.
    ObjectRef bedRef(&object("Bed"));
    seconds(6);
    if (c.lifetime < 0) {
      EXPECT_TRUE(bedRef);
    } else {
      EXPECT_FALSE(bedRef);
      EXPECT_GE(now() - pushed, c.lifetime);
    }
  }
}

TEST_F(ScriptedScares, OnlyThePlayerSetsTheBedOffAndAMissingBodySourceOrSoundIsSaid) {
  bed("ForceForKoika1", 10, false);
  player({8, 0, 0});
  // The rat hangs at x -1.7, inside the trigger's 2 m. Being kinematic and free of gravity it
  // stays there, so the bed has a body other than the player in its volume for the whole wait.
  objects.push_back({{"name", "Rat"}, {"tag", "Untouchable"}, {"position", {-1.7, 1, 0}},
                     {"components", {{{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}},
                                     {{"type", "SphereCollider"}, {"radius", 0.2}}}}});
  load();
  frames(5);
  auto* bedScript = object("Bed").getComponent<game::FlungBed>();
  EXPECT_EQ(bedScript->doorState(), game::EventDoorState::awakeTrigger) << "the rat inside changes nothing";
  EXPECT_EQ(warnings("The flung bed has no rigid body to fling: Bed"), 1);
  EXPECT_EQ(warnings("The flung bed has no audio source for its crash: Bed"), 1);
  EXPECT_EQ(warnings("The flung bed has no crash sound: Bed"), 1);
  // With the parts missing the player's entry must still advance the door state.
  movePlayer({1.7f, 0, 0});
  frames(3);
  EXPECT_EQ(bedScript->doorState(), game::EventDoorState::inTrigger);
}

struct Stalker : AiWorld {
  std::vector<Vec3> points = {{5, 0, 5}, {-5, 0, 5}, {-5, 0, -5}, {5, 0, -5}};
  // Point tags are numbered from 1, as kPointTag followed by 1 to 4. pointCount indexes `points`,
  // so it must not exceed 4; 0 leaves the stalker without any point.
  void scene(Json fields, bool withKill = true, int pointCount = 4) {
    for (int i = 0; i < pointCount; ++i) {
      const std::string number = std::to_string(i + 1);
      const Vec3 at = points[static_cast<size_t>(i)];
      objects.push_back({{"name", "Nook" + number}, {"tag", std::string(game::Slender::kPointTag) + number},
                         {"position", {at.x, at.y, at.z}}});
    }
    if (withKill) objects.push_back({{"name", "Kill"}, {"tag", "kill"}, {"position", {0, 0, 12}}});
    Json slender = {{"type", "Slender"}};
    for (auto it = fields.begin(); it != fields.end(); ++it) slender[it.key()] = it.value();
    objects.push_back({{"name", "Slender"}, {"position", {0, 0, -12}}, {"components", {slender}}});
    load();
  }
  // Runs `s` seconds and returns the game times of the jumps and where each landed.
  std::vector<std::pair<double, Vec3>> watch(double s) {
    std::vector<std::pair<double, Vec3>> jumps;
    auto* slender = object("Slender").getComponent<game::Slender>();
    // Starting from the current count keeps jumps made before the call out of the result.
    int seen = slender->jumps();
    const double end = now() + s;
    // The small margin keeps rounding in the summed frame times from adding one more frame at the
    // end.
    while (now() < end - 1e-6) {
      frames();
      if (slender->jumps() != seen) {
        seen = slender->jumps();
        jumps.emplace_back(now(), object("Slender").position());
      }
    }
    return jumps;
  }
};

TEST_F(Stalker, ItJumpsToARandomHiddenPointEveryCoolDown) {
  for (float coolDown : {0.0f, 3.0f}) {
    SCOPED_TRACE(coolDown);
    objects = Json::array();
    floor();
    scene({{"coolDown", coolDown}});
    // A cooldown of 0 is expected to act as one second, not as a jump in each frame.
    const double period = coolDown == 0 ? 1.0 : coolDown;
    auto jumps = watch(period * 40 + 0.5);
    ASSERT_GE(jumps.size(), 40u);
    std::set<int> visited;
    bool repeated = false;
    for (size_t i = 0; i < jumps.size(); ++i) {
      int at = -1;
      for (int p = 0; p < 4; ++p)
        if (glm::distance(jumps[i].second, points[static_cast<size_t>(p)]) < 1e-4f) at = p;
      ASSERT_GE(at, 0) << "jump " << i << " lands on a point";
      visited.insert(at);
      if (i > 0) {
        const double gap = jumps[i].first - jumps[i - 1].first;
        EXPECT_GE(gap, period - 1e-4) << i;
        // Jumps are seen at frame ends, so a gap may run over by one step of 0.02 s; the last
        // 0.001 is for rounding.
        EXPECT_LE(gap, period + 0.021) << i;
        repeated |= glm::distance(jumps[i].second, jumps[i - 1].second) < 1e-4f;
      }
    }
    EXPECT_EQ(visited.size(), 4u);
    if (coolDown == 0) {
      EXPECT_TRUE(repeated) << "the same point may come twice in a row";
    }
  }
}

TEST_F(Stalker, WithNoKillOffItStandsOnTheKillPoint) {
  scene({{"NoKill", false}});
  frames(3);
  auto* slender = object("Slender").getComponent<game::Slender>();
  EXPECT_EQ(glm::distance(object("Slender").position(), Vec3(0, 0, 12)), 0);
  seconds(3);
  EXPECT_EQ(glm::distance(object("Slender").position(), Vec3(0, 0, 12)), 0);
  EXPECT_EQ(slender->jumps(), 0);
  // The flag is read while the game runs: switching it back on releases the stalker from the kill
  // point without a reload.
  slender->NoKill = true;
  seconds(1.1);
  EXPECT_GE(slender->jumps(), 1);
}

TEST_F(Stalker, AMissingPointIsSaidOnceAndTheStalkerWaits) {
  scene(Json::object(), false, 0);
  seconds(5);
  auto* slender = object("Slender").getComponent<game::Slender>();
  // A jump is counted even when its point is missing; the position checked next shows that the
  // stalker did not move.
  EXPECT_GE(slender->jumps(), 4);
  EXPECT_EQ(object("Slender").position(), Vec3(0, 0, -12));
  int said = 0;
  for (int p = 1; p <= 4; ++p) said += warnings("The stalker finds no point tagged Point" + std::to_string(p) + ": Slender");
  // The points are drawn at random, so how many of the four have been tried, and warned about,
  // varies from run to run.
  EXPECT_GE(said, 1);
  EXPECT_LE(said, 4);
  EXPECT_EQ(warnings("The stalker finds no point tagged"), said) << "each missing point once";
  // The missing kill point is looked for, and reported, once the stalker is told to go there; many
  // frames pass in this second, yet one warning is expected.
  slender->NoKill = false;
  seconds(1);
  EXPECT_EQ(warnings("The stalker finds no point tagged kill: Slender"), 1);
}

}  // namespace
}  // namespace ai_test
