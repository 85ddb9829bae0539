// The setting groups as scene files see them: the defaults that differ between the AI
// kinds, the spellings that differ, and a group set in part from a scene.

#include "ai/settings/animation_clips.h"
#include "ai/settings/animation_parameters.h"
#include "ai/settings/attacks.h"
#include "ai/settings/general.h"
#include "ai/settings/layers.h"
#include "ai/settings/navigation.h"
#include "ai/settings/sound_clips.h"
#include "ai/settings/sound_volumes.h"
#include "ai_world.h"

namespace ai_test {
namespace {

// Turns a default-constructed settings group into JSON through its registered field type, so that
// the keys are the spellings a scene file uses. The table test compares such values with expected
// defaults and needs no engine. The later tests go the other way: they load scenes that set part
// of a group, or misspell a field, and look at the resulting monster or at the load report.
template <class R>
Json defaultsOf() {
  R r;
  return platform::fieldTypeOf<R>()->toJson(&r);
}

TEST(SettingGroups, DefaultsAndFieldsThatDifferBetweenTheKinds) {
  struct Row {
    const char* group;
    Json values;
    const char* field;
    Json expected;  // null: the group has no such field
  };
  // Groups of the same kind appear side by side on purpose: arrivalDistance runs from 0.5 to 2
  // across the navigation groups, and a field present in one group may be absent from its sibling.
  // Changing a default or a spelling in one group must not be copied to the others.
  const Row rows[] = {
      {"navmov", defaultsOf<game::navmov>(), "arrivalDistance", 1.5},
      {"navigmovi", defaultsOf<game::navigmovi>(), "arrivalDistance", 1},
      {"navigati", defaultsOf<game::navigati>(), "arrivalDistance", 0.5},
      {"naviig", defaultsOf<game::naviig>(), "arrivalDistance", 1.5},
      {"navigM", defaultsOf<game::navigM>(), "arrivalDistance", 2},
      {"naviig", defaultsOf<game::naviig>(), "commandRange", 3},
      {"navigM", defaultsOf<game::navigM>(), "commandRange", 10},
      {"navigM", defaultsOf<game::navigM>(), "lookAtSpeed", nullptr},
      {"navigati", defaultsOf<game::navigati>(), "fleeDistance", 15},
      {"navmov", defaultsOf<game::navmov>(), "viewSphereCenter", {0, 0, 5}},
      {"general", defaultsOf<game::general>(), "leaveGoOffset", {0.5, 0.5, 0.5}},
      {"general", defaultsOf<game::general>(), "canAlert", true},
      {"genpara", defaultsOf<game::genpara>(), "MessageAiOnDeath", nullptr},
      {"generaling", defaultsOf<game::generaling>(), "canAlert", nullptr},
      {"geni", defaultsOf<game::geni>(), "followCommandKey", "f"},
      {"gener", defaultsOf<game::gener>(), "stopCommandKey", "g"},
      {"geni", defaultsOf<game::geni>(), "leaveGoOnDeath", nullptr},
      {"animparamo", defaultsOf<game::animparamo>(), "wanderingAnimSpeed", 1},
      {"animparamo", defaultsOf<game::animparamo>(), "wanderAnimSpeed", nullptr},
      {"animparami", defaultsOf<game::animparami>(), "gotHitBlendTime", 0.3},
      {"animpar", defaultsOf<game::animpar>(), "jumpBlendingTime", 0.3},
      {"animpara", defaultsOf<game::animpara>(), "jumpBlendTime", 0.3},
      {"soundvol", defaultsOf<game::soundvol>(), "AlertVolume", 1},
      {"soundvol", defaultsOf<game::soundvol>(), "alertVolume", nullptr},
      {"soundparoma", defaultsOf<game::soundparoma>(), "detectionVolume", 1},
      {"soundigroup", defaultsOf<game::soundigroup>(), "detectionSfx", nullptr},
      {"soundpara", defaultsOf<game::soundpara>(), "_maxDistance", 10},
      {"layergroup", defaultsOf<game::layergroup>(), "CompanionUniqueLayer", 0},
      {"laye", defaultsOf<game::laye>(), "CompanionUniqueLayer", nullptr},
      {"lay", defaultsOf<game::lay>(), "enemyUniqueLayer", 0},
      {"meleeA", defaultsOf<game::meleeA>(), "damageMethodName", "SubtractHealth"},
      {"meattack", defaultsOf<game::meattack>(), "damageMethodName", nullptr},
      {"rangedA", defaultsOf<game::rangedA>(), "projectileDestructionTime", 2.5},
      {"rang", defaultsOf<game::rang>(), "projectileDestructionTime", 2},
      {"raattack", defaultsOf<game::raattack>(), "shootDistance", nullptr},
      {"rangedA", defaultsOf<game::rangedA>(), "reloadTimes", 10},
      {"animgroup", defaultsOf<game::animgroup>(), "idleAnim", Json::array()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.group) + "." + r.field);
    // A null expectation means that the key must be absent. A field that exists with a null
    // default can therefore not be a row here, which is why deathAnim is checked by itself after
    // the loop.
    if (r.expected.is_null()) {
      EXPECT_FALSE(r.values.contains(r.field));
      continue;
    }
    // The reads below index a const object, which requires the key to exist. A failure here ends
    // the whole test, so the rows after it are not checked.
    ASSERT_TRUE(r.values.contains(r.field));
    // The tolerance is needed because the groups hold floats: 0.3 stored as a float reads back as
    // about 0.30000001, which is not equal to the double 0.3. An empty list goes to the last
    // branch, since comparing element by element would check nothing; booleans, strings and such
    // lists must match exactly.
    if (r.expected.is_number()) EXPECT_NEAR(r.values[r.field].get<double>(), r.expected.get<double>(), 1e-6);
    else if (r.expected.is_array() && !r.expected.empty())
      for (size_t i = 0; i < r.expected.size(); ++i)
        EXPECT_NEAR(r.values[r.field][i].get<double>(), r.expected[i].get<double>(), 1e-6);
    else EXPECT_EQ(r.values[r.field], r.expected);
  }
  // A single clip of the companion is no list.
  EXPECT_TRUE(defaultsOf<game::animsgroup>().at("deathAnim").is_null());
}

struct GroupsFromScenes : AiWorld {};

// One field of navigationRanges is set and two others are read back, so loading must write into
// the default group instead of replacing it. The three modes are given as the names of their enum
// values, and fields the scene does not mention, such as waypointsGroup, keep their defaults too.
TEST_F(GroupsFromScenes, AGroupSetInPartKeepsItsOtherDefaultsAndModesReadByName) {
  player({0, 0, 30});
  monster("Monster", {0, 0, 0},
          {{"navigationRanges", {{"chasingSpeed", 7}}},
           {"attackMode", "Melee_Ranged"},
           {"intelligenceMode", "Smart"},
           {"patrolMode", "Dynamic_Wandering"}});
  load();
  AdvancedAiEnemy& e = enemy();
  EXPECT_FLOAT_EQ(e.navigationRanges.chasingSpeed, 7);
  EXPECT_FLOAT_EQ(e.navigationRanges.patrolSpeed, 2.5f);
  EXPECT_FLOAT_EQ(e.navigationRanges.goIdleRadius, 20);
  EXPECT_EQ(e.attackMode, AdvancedAiEnemy::attackM::Melee_Ranged);
  EXPECT_EQ(e.intelligenceMode, AdvancedAiEnemy::intelMode::Smart);
  EXPECT_EQ(e.patrolMode, AdvancedAiEnemy::patmode::Dynamic_Wandering);
  EXPECT_EQ(e.waypointsGroup, "WP_Group1");
  EXPECT_TRUE(e.showHide);
}

TEST_F(GroupsFromScenes, AnUnknownGroupFieldIsReportedWithItsPlace) {
  monster("Monster", {0, 0, 0}, {{"navigationRanges", {{"chaseSpeed", 7}}}});
  // The document is put together by hand because this test needs the load report with its errors,
  // not a running scene.
  Json doc = {{"assets", assets}, {"objects", objects}};
  SceneLoadReport r = engine.scenes().loadFromJson(doc, "typo");
  // front() on an empty error list is undefined, so the test has to stop here if the load went
  // through.
  ASSERT_FALSE(r.ok());
  // The message must give the group's field name, the unknown key and the group's type, enough to
  // find chaseSpeed written for chasingSpeed.
  EXPECT_NE(r.errors.front().find("'navigationRanges'.chaseSpeed: unknown field of navmov"), std::string::npos)
      << r.errors.front();
}

}  // namespace
}  // namespace ai_test
