// What a snapshot shows of a monster beyond its settings: the parts of its body it found
// or added at start, the target's sources it listens to, and the route it lays out.

#include "ai_world.h"
#include "platform/scene/snapshot.h"

namespace ai_test {
namespace {

struct SnapshotState : AiWorld {
  Json stateOf(const std::string& name) {
    Json snap = snapshotScene(engine);
    for (auto& o : snap["objects"])
      if (o["name"] == name)
        for (auto& c : o["components"])
          if (c["type"] == "AdvancedAiEnemy") return c["state"];
    ADD_FAILURE() << "no monster " << name;
    return Json();
  }
  static Json ref(const std::string& path, const std::string& component = "") {
    Json j = {{"object", path}};
    if (!component.empty()) j["component"] = component;
    return j;
  }
};

TEST_F(SnapshotState, TheBodyPartsAndTheTargetsSourcesAreShownAsReferences) {
  player({0, 0, 30}, Json::array({{{"type", "AudioSource"}}}));
  objects.back()["children"] = Json::array({{{"name", "Radio"}, {"components", {{{"type", "AudioSource"}}}}}});
  Json& m = monster("Monster", {0, 0, 0}, {{"generalParameters", {{"canHear", true}}}});
  m["children"].push_back({{"name", "_ProjectileOrigin"}});
  load();
  frames();

  const Json state = stateOf("Monster");
  EXPECT_EQ(state["bot"], ref("Monster/Model"));
  EXPECT_EQ(state["projectileOrigin"], ref("Monster/_ProjectileOrigin"));
  EXPECT_EQ(state["nav"], ref("Monster", "NavAgent"));
  EXPECT_EQ(state["shCollider"], ref("Monster", "SphereCollider"));
  EXPECT_EQ(state["animation"], ref("Monster/Model", "Animation"));
  EXPECT_EQ(state["audio"], ref("Monster", "AudioSource"));
  EXPECT_EQ(state["audioS"], ref("Player", "AudioSource"));
  EXPECT_EQ(state["audioC"], Json::array({ref("Player", "AudioSource"), ref("Player/Radio", "AudioSource")}));

  // A part that goes reads as absent, as the monster itself sees it.
  engine.destroy(&object("Radio"));
  frames();
  EXPECT_EQ(stateOf("Monster")["audioC"], Json::array({ref("Player", "AudioSource"), nullptr}));
}

TEST_F(SnapshotState, TheRouteBeingLaidOutIsShown) {
  player({0, 0, 30});
  monster("Monster", {0, 0, 0}, {{"patrolMode", "Waypoints"}});
  load();
  frames();
  EXPECT_EQ(stateOf("Monster")["waypointAuthoring"]["added"], 0);
  enemy().AddWay();
  enemy().AddWay();
  const Json route = stateOf("Monster")["waypointAuthoring"];
  EXPECT_EQ(route["added"], 2);
  EXPECT_EQ(route["lastAdded"], ref("WP_Group1/WP1"));
  EXPECT_EQ(route["previousName"], "WP_Group1");
  EXPECT_NEAR(route["lastAddedPosition"][2].get<float>(), 2.0f, 1e-4f) << "two metres ahead of the monster";
}

}  // namespace
}  // namespace ai_test
