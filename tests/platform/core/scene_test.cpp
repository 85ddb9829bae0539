/*
 * Tests scene loading from JSON content through a real Engine. Each test writes a project file and
 * scene files into its own folder, starts the engine on it, loads scenes and inspects the
 * resulting objects, the returned report, the log or the shared journal. Wired and Group supply
 * fields of many kinds for the reader to fill, while Loader requests scene changes from inside a
 * running scene. The tests cover references, errors, scene switches, kept objects, templates and
 * snapshots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/routine_scheduler.h"
#include "platform/scene/scene_store.h"
#include "platform/scene/snapshot.h"
#include "support/recorder.h"
#include "support/validation.h"

using namespace platform;
using testing_support::journal;
using testing_support::Recorder;
namespace fs = std::filesystem;

namespace {

// A nested record, used both as a single field and as list elements. The names given in reflect
// are the JSON keys, and kRecordName is what error messages call the record.
struct Group {
  static constexpr const char* kRecordName = "TestGroup";
  static void reflect(RecordBuilder<Group>& r) {
    r.field("speed", &Group::speed);
    r.field("target", &Group::target);
  }
  float speed = 1;
  ObjectRef target;
};

// Covers the value kinds a component can take from content: number, string, vector, record, list
// of records, a reference to a component and a reference to an object. The JSON key need not match
// the member: "name" fills label.
class Wired : public Component {
public:
  static constexpr const char* kTypeName = "TestWired";
  static void reflect(TypeBuilder<Wired>& t) {
    t.field("count", &Wired::count);
    t.field("name", &Wired::label);
    t.field("offset", &Wired::offset);
    t.field("group", &Wired::group);
    t.field("groups", &Wired::groups);
    t.field("peer", &Wired::peer);
    t.field("bulletTemplate", &Wired::bulletTemplate);
    // Registered as state, not as a field: a snapshot shows it, but a scene file that sets it gets
    // an error.
    t.state("triggerEnter", &Wired::triggerEnter);
  }
  int count = 3;
  std::string label = "x";
  Vec3 offset{0};
  Group group;
  std::vector<Group> groups;
  Ref<Recorder> peer;
  ObjectRef bulletTemplate;
  bool triggerEnter = false;
};
COGMARCH_REGISTER(Wired)

// A content folder of its own for each test, with a build order.
struct SceneTest : ::testing::Test {
  fs::path dir;
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    journal().clear();
    dir = fs::temp_directory_path() / ("cogmarch-scene-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
  }
  void TearDown() override {
    // The engine goes first, so that it is shut down before its content folder is deleted.
    engine.reset();
    fs::remove_all(dir);
  }
  // The folder must already exist, since an ofstream creates no directories and its failure would
  // pass silently here. The temporary stream closes at the end of the statement, so the text is on
  // disk when this returns.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // Writes the project file before constructing the engine on the folder. Scene files may also be
  // written after this call, because loading reads them at that point.
  void start(const std::string& project) {
    write("project.json", project);
    EngineConfig cfg;
    cfg.contentDir = dir.string();
    engine = std::make_unique<Engine>(cfg);
    testing_support::validateEveryFrame(*engine);
  }
};

TEST_F(SceneTest, LoadsObjectsComponentsFieldsAndReferences) {
  // References come in several forms: "#cam" finds an object by its id, "Player/Camera" by its
  // path and "Player" by its name, while "template" names an entry of the templates list. The
  // first two must lead to the same child object.
  write("scenes/a.json", R"({
    "templates": [{"name": "Bullet", "components": [{"type": "TestRecorder", "label": "tmpl"}]}],
    "objects": [
      {"name": "Player", "tag": "Player", "layer": 9, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "TestRecorder", "label": "player"}],
       "children": [{"name": "Camera", "id": "cam"}]},
      {"name": "Gun", "components": [{"type": "TestWired", "count": 7, "name": "gun", "offset": [0, 1, 0],
         "group": {"speed": 2.5, "target": {"object": "#cam"}},
         "groups": [{"speed": 1}, {"speed": 4, "target": {"object": "Player/Camera"}}],
         "peer": {"object": "Player"}, "bulletTemplate": {"template": "Bullet"}}]}
    ]})");
  start(R"({"scenes": ["a"]})");
  auto report = engine->scenes().loadNow("a");
  EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
  SceneObject* player = engine->findWithTag("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->layer(), 9);
  EXPECT_NEAR(player->position().y, 2, 1e-5);
  // A rotation of 90 degrees about y turns the forward direction to +x.
  EXPECT_NEAR(player->forward().x, 1, 1e-5);
  auto* w = engine->find("Gun")->getComponent<Wired>();
  EXPECT_EQ(w->count, 7);
  EXPECT_EQ(w->label, "gun");
  EXPECT_FLOAT_EQ(w->group.speed, 2.5f);
  EXPECT_EQ(w->group.target.get(), player->child(0));
  ASSERT_EQ(w->groups.size(), 2u);
  EXPECT_EQ(w->groups[1].target.get(), player->child(0));
  // The content names only an object; the field's type decides that the reference resolves to that
  // object's Recorder.
  EXPECT_EQ(w->peer.get(), player->getComponent<Recorder>());
  ASSERT_TRUE(w->bulletTemplate);
  // The field points at the template itself, not at a copy placed in the scene.
  EXPECT_TRUE(w->bulletTemplate->isTemplate());
  // Every component was created before the scene-loaded notice; templates never run.
  EXPECT_EQ(journal(), (std::vector<std::string>{"player:create", "player:enable", "player:loaded"}));
  EXPECT_EQ(engine->scenes().currentBuildIndex(), 0);
}

TEST_F(SceneTest, BadContentGivesClearErrorsAndTheRestStillLoads) {
  // Each case pairs one faulty object with a fragment that the first reported error must contain.
  struct Case {
    const char* object;
    const char* expected;
  } cases[] = {
      {R"({"name": "A", "components": [{"type": "NoSuchThing"}]})", "object 'A' component 'NoSuchThing': unknown component type"},
      {R"({"name": "A", "components": [{"type": "TestWired", "bogus": 1}]})", "field 'bogus': unknown field of TestWired"},
      {R"({"name": "A", "components": [{"type": "TestWired", "count": "many"}]})", "field 'count': expected an integer, got a string"},
      {R"({"name": "A", "components": [{"type": "TestWired", "offset": [1, 2]}]})", "expected an array of 3 numbers"},
      {R"({"name": "A", "components": [{"type": "TestWired", "peer": {"object": "Ghost"}}]})", "no object \"Ghost\" in this scene"},
      {R"({"name": "A", "components": [{"type": "TestWired", "triggerEnter": true}]})", "is read-only state"},
      {R"({"name": "A", "components": [{"type": "TestWired", "group": {"speed": 1, "colour": 2}}]})", "field 'group'.colour: unknown field of TestGroup"},
      {R"({"name": "A", "layer": 40})", "expected a layer number 0..31 or a layer name"},
      {R"({"name": "A", "components": [{"type": "TestWired", "peer": {"object": "Ok"}}]})", "object \"Ok\" has no TestRecorder"},
      {R"({"name": "A", "wings": 2})", "unknown key \"wings\""},
  };
  start(R"({"scenes": ["bad"]})");
  for (auto& c : cases) {
    // Every pass rewrites the same scene file, so loadNow has to read it afresh. The sound object
    // "Ok" stands after the faulty one, which shows that loading goes on past an error. It also
    // lets the case with peer "Ok" refer to an object that appears later in the file.
    write("scenes/bad.json", std::string(R"({"objects": [)") + c.object + R"(, {"name": "Ok"}]})");
    LogCapture logs(engine->log());
    auto report = engine->scenes().loadNow("bad");
    ASSERT_FALSE(report.ok()) << c.object;
    EXPECT_NE(report.errors[0].find(c.expected), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[0].find("bad.json"), std::string::npos) << "the error names the file";
    EXPECT_NE(engine->find("Ok"), nullptr) << "the rest of the scene loads";
    EXPECT_GE(logs.count(LogLevel::Error), 1);
  }
}

TEST_F(SceneTest, MalformedFileAndUnknownSceneKeepTheCurrentScene) {
  write("scenes/good.json", R"({"objects": [{"name": "Here"}]})");
  // The text breaks off in the middle of an object, so it cannot be parsed at all, unlike the
  // faulty but well-formed scenes of the previous test.
  write("scenes/broken.json", R"({"objects": [ {"name": )");
  start(R"({"scenes": ["good", "broken"]})");
  engine->scenes().loadNow("good");
  LogCapture logs(engine->log());
  // load only makes a request; the frame that follows tries to carry it out. The old scene must
  // still be there afterwards, so a failed load may not clear it first.
  engine->scenes().load("broken");
  engine->runFrame(0.016f);
  EXPECT_TRUE(logs.contains(LogLevel::Error, "malformed JSON"));
  EXPECT_NE(engine->find("Here"), nullptr);
  engine->scenes().load("Nowhere");
  engine->runFrame(0.016f);
  EXPECT_TRUE(logs.contains(LogLevel::Error, "Nowhere"));
  EXPECT_NE(engine->find("Here"), nullptr);
  EXPECT_EQ(engine->scenes().currentName(), "good");
}

TEST_F(SceneTest, LetterCaseRuleExactFirstThenUniqueCaseInsensitive) {
  for (auto n : {"Win", "win", "selectlevel"}) write(std::string("scenes/") + n + ".json", "{}");
  start(R"({"scenes": ["Win", "win", "selectlevel"]})");
  EXPECT_EQ(engine->scenes().resolve("Win"), 0u);
  EXPECT_EQ(engine->scenes().resolve("win"), 1u);
  // No scene has exactly this spelling, but only "selectlevel" matches when case is ignored, so it
  // is chosen.
  EXPECT_EQ(engine->scenes().resolve("SelectLevel"), 2u);
  // "WIN" has no exact match and two that differ only in case, so resolve returns nothing and does
  // not pick one.
  EXPECT_FALSE(engine->scenes().resolve("WIN").has_value());  // ambiguous
}

// Waits 0.1 s and then asks for the target scene, either with a plain request or by awaiting a
// background load. Its journal entries show how far the routine got, and the per-frame entry shows
// whether the component was still being updated.
class Loader : public Component {
public:
  static constexpr const char* kTypeName = "TestLoader";
  static void reflect(TypeBuilder<Loader>& t) {
    t.field("target", &Loader::target);
    t.field("background", &Loader::background);
  }
  std::string target;
  bool background = false;
  Routine startTimed() override {
    journal().push_back("loader:waiting");
    co_await wait(0.1);
    if (background) {
      // The routine is suspended here when the scene changes. The change destroys its component,
      // so there is nothing left to resume.
      co_await engine().scenes().loadInBackground(target);
      journal().push_back("loader:after-load");  // never: the routine ends with its scene
    } else {
      engine().scenes().load(target);
      journal().push_back("loader:requested");  // the caller carries on
    }
  }
  void everyFrame() override { journal().push_back("loader:update"); }
};
COGMARCH_REGISTER(Loader)

TEST_F(SceneTest, ImmediateLoadAppliesAtEndOfFrameAndTheFrameFinishes) {
  write("scenes/one.json", R"({"objects": [{"name": "L", "components": [{"type": "TestLoader", "target": "two"}]}]})");
  write("scenes/two.json", R"({"objects": [{"name": "Second"}]})");
  start(R"({"scenes": ["one", "two"]})");
  engine->scenes().loadNow("one");
  std::vector<std::string> scenes;
  // Keeps only the events of kind "scene". A single entry at the end shows that the request led to
  // one scene change and was not applied again.
  engine->events().observer = [&](const Json& j) {
    if (j["kind"] == "scene") scenes.push_back(j["name"]);
  };
  engine->runSeconds(0.1, 0.02f);
  // With an update entry written each frame, this being the last one means that the routine
  // resumed after that frame's everyFrame, and that the loader had no frame afterwards.
  EXPECT_EQ(journal().back(), "loader:requested");
  EXPECT_EQ(engine->find("L"), nullptr);
  EXPECT_NE(engine->find("Second"), nullptr);
  EXPECT_EQ(scenes, (std::vector<std::string>{"two"}));
  EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(SceneTest, BackgroundLoadKeepsOldSceneRunningUntilNextFrame) {
  write("scenes/one.json",
        R"({"objects": [{"name": "L", "components": [{"type": "TestLoader", "target": "two", "background": true}]}]})");
  write("scenes/two.json", R"({"objects": [{"name": "Second"}]})");
  start(R"({"scenes": ["one", "two"]})");
  engine->scenes().loadNow("one");
  engine->runSeconds(0.1, 0.02f);  // the wait ends, the load starts
  // The background load has begun by now, yet the old scene's object is still present; the one
  // further frame below makes the switch.
  EXPECT_NE(engine->find("L"), nullptr);
  journal().clear();
  engine->runFrame(0.02f);
  EXPECT_EQ(engine->find("L"), nullptr);
  EXPECT_NE(engine->find("Second"), nullptr);
  EXPECT_TRUE(std::find(journal().begin(), journal().end(), "loader:after-load") == journal().end());
}

TEST_F(SceneTest, KeptObjectsSurviveLoadsAndHearTheNotice) {
  write("scenes/one.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "TestRecorder", "label": "k"}]}]})");
  write("scenes/two.json", "{}");
  start(R"({"scenes": ["one", "two"]})");
  engine->scenes().loadNow("one");
  engine->find("Keeper")->keepAcrossLoads();
  // Dropping the entries of the first load means that the last entry checked below must come from
  // the switch to the second scene.
  journal().clear();
  // Loads by build index: 1 is the second entry of the project's scene list, "two".
  engine->scenes().load(1);
  engine->runFrame(0.016f);
  EXPECT_NE(engine->find("Keeper"), nullptr);
  EXPECT_EQ(journal().back(), "k:loaded");
  engine->scenes().loadNow("one");  // loading it again adds a second copy
  // The kept object and the one newly created from the file have the same name, and loading does
  // not merge them. Each comparison adds 0 or 1 to the count.
  int keepers = 0;
  for (auto* o : engine->allObjects()) keepers += o->name() == "Keeper";
  EXPECT_EQ(keepers, 2);
}

TEST_F(SceneTest, SharedTemplateFilesAndUse) {
  // SetUp makes only the scenes folder, so this one must exist before write is called for it.
  fs::create_directories(dir / "templates");
  write("templates/Rig.json", R"({"name": "Rig", "tag": "Player", "components": [{"type": "TestWired", "count": 1}],
                                   "children": [{"name": "Eye"}]})");
  // The object starts from the shared template and lays its own keys over it: the name becomes
  // "Hero", while the tag and the child "Eye" come from "Rig".
  write("scenes/s.json", R"({"objects": [{"use": "Rig", "name": "Hero", "position": [0, 0, 5],
                                          "components": [{"type": "TestWired", "count": 9}]}]})");
  start(R"({"scenes": ["s"]})");
  auto report = engine->scenes().loadNow("s");
  EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
  SceneObject* hero = engine->find("Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->tag(), "Player");
  // A component type listed both in the template and in the object gives one component, not two:
  // the template's count of 1 is overridden by 9.
  EXPECT_EQ(hero->getComponents<Wired>().size(), 1u);
  EXPECT_EQ(hero->getComponent<Wired>()->count, 9);
  EXPECT_NE(hero->findChild("Eye"), nullptr);
}

TEST_F(SceneTest, SnapshotShowsFieldsAndReadOnlyState) {
  write("scenes/s.json", R"({"objects": [{"name": "W", "components": [{"type": "TestWired", "count": 4}]}]})");
  start(R"({"scenes": ["s"]})");
  engine->scenes().loadNow("s");
  Json snap = snapshotScene(*engine);
  ASSERT_EQ(snap["objects"].size(), 1u);
  // Indexing the snapshot gives a reference into snap, so snap has to outlive c.
  auto& c = snap["objects"][0]["components"][0];
  EXPECT_EQ(c["type"], "TestWired");
  EXPECT_EQ(c["fields"]["count"], 4);
  // The loaded file never mentions triggerEnter, so the snapshot shows the member's initial value,
  // under "state" and apart from the settable fields.
  EXPECT_EQ(c["state"]["triggerEnter"], false);
}

}  // namespace
