// Snapshots show everything a component keeps: private references (also those kept in a
// helper struct, and handles of any component type) and the program-wide values of each
// component type, once per snapshot under "shared".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene/scene_store.h"
#include "platform/scene/snapshot.h"

using namespace platform;
using Json = nlohmann::json;

namespace {

// Builds small scenes from registered test components and compares the JSON from snapshotScene
// with exact expected values. Lantern is a bare target for handles, Keeper declares fields, state
// and shared values, and NightKeeper builds on Keeper's description with one shared value of its
// own. A test loads a scene through the fixture, sets members directly from C++, then takes a
// snapshot. Keeper's shared values are static and outlive an engine, so the fixture resets them
// around each test.
class Lantern : public Component {
public:
  static constexpr const char* kTypeName = "SnapLantern";
  static void reflect(TypeBuilder<Lantern>&) {}
};
COGMARCH_REGISTER(Lantern)

struct Parts {  // a plain struct the keeper owns, shown flat
  ObjectRef eye;
  Ref<Lantern> lamp;
};

class Keeper : public Component {
public:
  static constexpr const char* kTypeName = "SnapKeeper";
  // The kind of entry decides where a value appears and who may set it: field goes under "fields"
  // and can be set from scene data, state goes under the component's "state", and shared goes
  // under the snapshot's top-level "shared". Scene data that names one of the last two gets an
  // error.
  static void reflect(TypeBuilder<Keeper>& t) {
    t.field("range", &Keeper::range);
    t.field("anyPeer", &Keeper::anyPeer);
    // The two-pointer form reaches through parts_ into the helper struct, so the entry is found as
    // state["eye"] with no level for parts_ in between.
    t.state("eye", &Keeper::parts_, &Parts::eye);
    t.state("lamp", &Keeper::parts_, &Parts::lamp);
    t.state("watched", &Keeper::watched_);
    t.shared("awake", &Keeper::awake);
    t.shared("current", &Keeper::current);
    t.shared("names", &Keeper::names);
  }
  static inline int awake = 0;
  static inline Ref<Keeper> current;
  static inline std::vector<std::string> names;
  // NightKeeper::shifts is not reset here, and the first test expects it to be 0, so a test that
  // changes it has to restore it itself.
  static void resetShared() {
    awake = 0;
    current = Ref<Keeper>();
    names.clear();
  }

  float range = 2;
  ComponentHandle anyPeer;
  Parts parts_;
  std::vector<ComponentHandle> watched_;
};
COGMARCH_REGISTER(Keeper)

class NightKeeper : public Keeper {
public:
  static constexpr const char* kTypeName = "SnapNightKeeper";
  static void reflect(TypeBuilder<NightKeeper>& t) {
    // Keeper's entries come in through the base, but its shared values stay listed under
    // SnapKeeper alone.
    t.base<Keeper>();
    t.shared("shifts", &NightKeeper::shifts);
  }
  static inline int shifts = 0;
};
COGMARCH_REGISTER(NightKeeper)

struct SnapshotTest : ::testing::Test {
  Engine engine;
  SnapshotTest() { Keeper::resetShared(); }
  // A destructor body runs before the members are destroyed, so current is emptied while the
  // engine that owns its target still exists.
  ~SnapshotTest() override { Keeper::resetShared(); }
  SceneLoadReport load(Json objects) {
    return engine.scenes().loadFromJson(Json{{"objects", std::move(objects)}}, "snap");
  }
  // Returns a reference into snap, which must therefore outlive the result. A miss records a test
  // failure and returns a static null value, so there is still something to refer to.
  static const Json& componentOf(const Json& snap, const std::string& object, const std::string& type) {
    for (auto& o : snap["objects"])
      if (o["name"] == object)
        for (auto& c : o["components"])
          if (c["type"] == type) return c;
    static const Json none;
    ADD_FAILURE() << object << " has no " << type;
    return none;
  }
};

TEST_F(SnapshotTest, SharedValuesAreWrittenOncePerDeclaringTypeEvenWithoutAnInstance) {
  // The only object has no components, so the shared entries below can come only from the
  // registered types.
  ASSERT_TRUE(load(Json::array({{{"name", "Empty"}}})).ok());
  Keeper::awake = 3;
  Keeper::names = {"north", "south"};
  Json snap = snapshotScene(engine);
  ASSERT_TRUE(snap.contains("shared"));
  EXPECT_EQ(snap["shared"]["SnapKeeper"], (Json{{"awake", 3}, {"current", nullptr}, {"names", {"north", "south"}}}));
  EXPECT_EQ(snap["shared"]["SnapNightKeeper"], (Json{{"shifts", 0}})) << "the base's values are not repeated";
  EXPECT_FALSE(snap["shared"].contains("SnapLantern")) << "a type without shared values has no entry";

  Keeper::awake = -1;
  EXPECT_EQ(snapshotScene(engine)["shared"]["SnapKeeper"]["awake"], -1) << "read when the snapshot is taken";
}

TEST_F(SnapshotTest, PrivateReferencesAreWrittenAsPathsAndReadAbsentOnceGone) {
  // Json::array fixes the top level as an array. The inner brace lists become objects where each
  // element is a pair that starts with a string.
  ASSERT_TRUE(load(Json::array({{{"name", "Keeper"},
                                 {"components", {{{"type", "SnapKeeper"}}}},
                                 {"children", {{{"name", "Eye"}}}}},
                                {{"name", "Lamp"}, {"components", {{{"type", "SnapLantern"}}}}}}))
                  .ok());
  auto* keeper = engine.find("Keeper")->getComponent<Keeper>();
  auto* lantern = engine.find("Lamp")->getComponent<Lantern>();
  keeper->parts_.eye = engine.find("Keeper")->findChild("Eye");
  keeper->parts_.lamp = lantern;
  keeper->watched_ = {ComponentHandle(lantern), ComponentHandle(keeper)};
  Keeper::current = keeper;

  Json snap = snapshotScene(engine);
  const Json& state = componentOf(snap, "Keeper", "SnapKeeper")["state"];
  const Json lampRef = {{"object", "Lamp"}, {"component", "SnapLantern"}};
  const Json keeperRef = {{"object", "Keeper"}, {"component", "SnapKeeper"}};
  // A reference to an object has only a path, parent first; a reference to a component adds its
  // type name.
  EXPECT_EQ(state["eye"], (Json{{"object", "Keeper/Eye"}}));
  EXPECT_EQ(state["lamp"], lampRef);
  EXPECT_EQ(state["watched"], Json::array({lampRef, keeperRef}));
  EXPECT_EQ(snap["shared"]["SnapKeeper"]["current"], keeperRef);
  EXPECT_FALSE(componentOf(snap, "Keeper", "SnapKeeper")["fields"].contains("awake"));

  engine.destroy(engine.find("Lamp"));
  engine.destroy(engine.find("Eye"));
  engine.runFrame(0.02);
  snap = snapshotScene(engine);
  // Assigning the new snapshot replaced the tree that state referred into, so the entry is looked
  // up again and state must not be used from here on.
  const Json& after = componentOf(snap, "Keeper", "SnapKeeper")["state"];
  EXPECT_EQ(after["eye"], nullptr);
  EXPECT_EQ(after["lamp"], nullptr);
  // A handle whose target is gone keeps its place as null, so the entries after it do not move up.
  EXPECT_EQ(after["watched"], Json::array({nullptr, keeperRef}));
}

TEST_F(SnapshotTest, SceneDataSetsAnyComponentHandleButNeitherSharedValuesNorState) {
  // Two of the three entries are refused, awake and eye, which gives the two errors. The load
  // still goes on to set anyPeer, even though Lamp comes later in the list than the Keeper that
  // refers to it.
  SceneLoadReport report = load(Json::array(
      {{{"name", "Keeper"},
        {"components",
         {{{"type", "SnapKeeper"}, {"awake", 9}, {"eye", {{"object", "Lamp"}}}, {"anyPeer", {{"object", "Lamp"}, {"component", "SnapLantern"}}}}}}},
       {{"name", "Lamp"}, {"components", {{{"type", "SnapLantern"}}}}}}));
  ASSERT_EQ(report.errors.size(), 2u) << ::testing::PrintToString(report.errors);
  // Joined into one text so that the checks do not depend on which error comes first.
  std::string all = report.errors[0] + "\n" + report.errors[1];
  EXPECT_NE(all.find("awake"), std::string::npos) << all;
  EXPECT_NE(all.find("read-only"), std::string::npos) << all;
  EXPECT_EQ(Keeper::awake, 0);
  auto* keeper = engine.find("Keeper")->getComponent<Keeper>();
  EXPECT_FALSE(keeper->parts_.eye);
  EXPECT_EQ(keeper->anyPeer.get(), engine.find("Lamp")->getComponent<Lantern>());
  // The temporary snapshot lives until the comparison ends, so the reference from componentOf may
  // be used here but not stored.
  EXPECT_EQ(componentOf(snapshotScene(engine), "Keeper", "SnapKeeper")["fields"]["anyPeer"],
            (Json{{"object", "Lamp"}, {"component", "SnapLantern"}}));
}

}  // namespace
