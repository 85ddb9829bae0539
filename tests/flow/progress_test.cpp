// Progress keys: the writers, the language buttons, the language switchers, the staged
// reveal and the store-page control.

#include <gtest/gtest.h>

#include "flow_world.h"

using namespace flow_test;

namespace {

// Adds nothing to FlowWorld and only gives these tests their suite name. The staging, clock and
// preference helpers they call come from that base.
class Progress : public FlowWorld {};

// Puts one writer at a time into a stage of its own. SetUp and TearDown are called by hand for
// each row, on top of the calls the test framework makes around the body, so both must bear being
// run more than once.
TEST_F(Progress, EachWriterWritesItsOwnKeyAtStartAndNothingElse) {
  const std::pair<const char*, const char*> writers[] = {
      {"MenuLevel2", "NewLevel2Save"}, {"MenuLevel3", "NewLevel3Save"}, {"MenuLevel4", "NewLevel4Save"},
      {"MenuLevel5", "NewLevel5Save"}, {"MenuLevel6", "NewLevel6Save"}, {"OPENCONTINUE", "NewContinue"},
  };
  for (auto [type, key] : writers) {
    SCOPED_TRACE(type);
    SetUp();
    stageOne(type);
    EXPECT_TRUE(prefs().all().empty()) << "written before start";
    frames(1);
    // Comparing the whole map, not one key, also catches a writer that stores a second key or a
    // value other than 1.
    EXPECT_EQ(prefs().all(), (std::map<std::string, int, std::less<>>{{key, 1}}));
    TearDown();
  }
}

// One key is already 1 before its writer runs and the other is new. After the frame both read 1,
// while levels 3 and 5, which have no writer on the stage, must stay without a key.
TEST_F(Progress, LevelKeysAreIndependentAndRewritingOneChangesNothing) {
  prefs().setInt("NewLevel4Save", 1);
  stage(Json::array({Json{{"name", "A"}, {"components", {{{"type", "MenuLevel4"}}}}},
                     Json{{"name", "B"}, {"components", {{{"type", "MenuLevel6"}}}}}}));
  frames(1);
  EXPECT_EQ(prefs().getInt("NewLevel4Save"), 1);
  EXPECT_EQ(prefs().getInt("NewLevel6Save"), 1);
  EXPECT_FALSE(prefs().hasKey("NewLevel3Save"));
  EXPECT_FALSE(prefs().hasKey("NewLevel5Save"));
}

TEST_F(Progress, DeleteAllPrefsForgetsEverythingAndSoundIsOnAgain) {
  prefs().setInt("NewStart", 1);
  prefs().setInt("NewLengiu", 2);
  prefs().setInt("Play audio", 0);
  stageOne("DeleteAllPrefs");
  frames(1);
  EXPECT_TRUE(prefs().all().empty());
  // The fallback of 1 comes back only because the key is gone. Had the stored 0 survived, this
  // would read 0.
  EXPECT_EQ(prefs().getInt("Play audio", 1), 1);
}

struct LanguageCase {
  const char* type;
  int language;
  // True when the button also stores "NewStart" as 1. False means that key must not appear at all.
  bool marksFirstStart;
  const char* target;
};

TEST_F(Progress, LanguageButtonsStoreTheLanguageAndLoadTheirSceneWhenPressed) {
  const LanguageCase cases[] = {
      {"ButtnRUS", 1, true, "MainMenu"},
      {"ButtnENG", 2, true, "MainMenu"},
      {"ButtnRUOP", 1, false, "Options"},
      {"ButtnENGOP", 2, false, "Options"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SetUp();
    stageOne(c.type);
    frames(1);
    platform::Component* button = component("Host", c.type);
    ASSERT_NE(button, nullptr);
    // Released or entered does nothing: these act on the press.
    button->onPointerEnter();
    button->onPointerUp();
    frames(1);
    // Checked after a frame has run, so a write or load put off until the next update would show
    // up here too.
    EXPECT_TRUE(prefs().all().empty());
    EXPECT_EQ(current(), "stage");

    button->onPointerDown();
    button->onPointerDown();  // a second tap before the load writes and asks again, harmlessly
    EXPECT_EQ(prefs().getInt("NewLengiu"), c.language);
    EXPECT_EQ(prefs().hasKey("NewStart"), c.marksFirstStart);
    if (c.marksFirstStart) {
      EXPECT_EQ(prefs().getInt("NewStart"), 1);
    }
    // The press only asks for the scene. The change shows after the next frame, which is why the
    // preferences are checked before it and the scene name after.
    frames(1);
    EXPECT_EQ(current(), c.target);
    TearDown();
  }
}

// Starts with the flag already at 1, where the table above starts without it. The language must go
// from 2 to 1 while the flag is neither cleared nor rewritten to another value.
TEST_F(Progress, TheOptionsLanguageButtonsLeaveTheFirstStartFlagAlone) {
  prefs().setInt("NewStart", 1);
  prefs().setInt("NewLengiu", 2);
  stageOne("ButtnRUOP");
  frames(1);
  component("Host", "ButtnRUOP")->onPointerDown();
  EXPECT_EQ(prefs().getInt("NewLengiu"), 1);
  EXPECT_EQ(prefs().getInt("NewStart"), 1);
}

// ---- language switchers ----

struct SwitchCase {
  const char* name;
  std::optional<int> stored;  // "NewLengiu"; empty: never written
  bool placedEN, placedRU;    // as the scene leaves them
  bool wantEN, wantRU;
};

// Shared by both switcher tests. A stored 1 leaves only the Russian variant visible and 2 only the
// English one, whatever the layout was. With no value, 0 or 3, both objects keep the state the
// scene gave them, so the "zero" row ends with both still showing.
const SwitchCase kSwitchCases[] = {
    {"Russian", 1, true, true, false, true},
    {"English", 2, true, true, true, false},
    {"Russian over an English layout", 1, true, false, false, true},
    {"English over a Russian layout", 2, false, true, true, false},
    {"none chosen: as placed", std::nullopt, true, false, true, false},
    {"none chosen, both hidden", std::nullopt, false, false, false, false},
    {"a value nobody writes", 3, false, true, false, true},
    {"zero", 0, true, true, true, true},
};

// A root object with no components, so its active flag changes only if a switcher changes it.
Json sign(const std::string& name, bool active) { return Json{{"name", name}, {"active", active}}; }

TEST_F(Progress, RUSENGShowsTheVariantOfTheStoredLanguage) {
  for (const auto& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.stored) prefs().setInt("NewLengiu", *c.stored);
    stage(Json::array({sign("SignEN", c.placedEN), sign("SignRU", c.placedRU),
                       Json{{"name", "Switcher"},
                            {"components", {{{"type", "RUSENG"},
                                             {"thisObjectENG", {{"object", "SignEN"}}},
                                             {"thisObjectRU", {{"object", "SignRU"}}}}}}}}));
    frames(1);
    // Roots are looked up by their place in the staged array: 0 is SignEN and 1 is SignRU.
    // Reordering the array above would swap the two expectations.
    auto active = [&](int i) { return engine->sceneRoots()[i]->activeSelf(); };
    EXPECT_EQ(active(0), c.wantEN);
    EXPECT_EQ(active(1), c.wantRU);
    TearDown();
  }
}

TEST_F(Progress, RUSENGDellSwitchesThreeObjectsOfEachLanguage) {
  for (const auto& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.stored) prefs().setInt("NewLengiu", *c.stored);
    Json objects = Json::array();
    Json switcher{{"type", "RUSENGDell"}, {"thisObject", {{"object", "Unused"}}}};
    // Each pass adds an English object, then a Russian one, and points the field with the same
    // suffix at it. The roots come out as EN, RU, EN1, RU1, EN2, RU2, which the checks below rely
    // on.
    for (const char* suffix : {"", "1", "2"}) {
      objects.push_back(sign(std::string("EN") + suffix, c.placedEN));
      objects.push_back(sign(std::string("RU") + suffix, c.placedRU));
      switcher[std::string("thisObjectENG") + suffix] = {{"object", std::string("EN") + suffix}};
      switcher[std::string("thisObjectRU") + suffix] = {{"object", std::string("RU") + suffix}};
    }
    objects.push_back(sign("Unused", true));
    objects.push_back(Json{{"name", "Switcher"}, {"components", Json::array({switcher})}});
    stage(objects);
    frames(1);
    // Steps by two because the pairs alternate: even indices hold the English objects and the next
    // odd index the Russian one. "Unused" was added after them and sits at 6.
    for (int i = 0; i < 6; i += 2) {
      EXPECT_EQ(engine->sceneRoots()[i]->activeSelf(), c.wantEN) << engine->sceneRoots()[i]->name();
      EXPECT_EQ(engine->sceneRoots()[i + 1]->activeSelf(), c.wantRU) << engine->sceneRoots()[i + 1]->name();
    }
    EXPECT_TRUE(engine->sceneRoots()[6]->activeSelf());  // `thisObject` is never touched
    TearDown();
  }
}

// Language 2 has to show the English object and hide the Russian one, but `thisObjectRU` is left
// out. The empty field must be passed over without stopping the other switch.
TEST_F(Progress, ASwitcherWithAnUnsetObjectStillSwitchesTheOther) {
  prefs().setInt("NewLengiu", 2);
  stage(Json::array({sign("SignEN", false),
                     Json{{"name", "Switcher"},
                          {"components", {{{"type", "RUSENG"}, {"thisObjectENG", {{"object", "SignEN"}}}}}}}}));
  frames(1);
  EXPECT_TRUE(engine->sceneRoots()[0]->activeSelf());
}

// ---- staged reveal and store page ----

TEST_F(Progress, StartRevealsTheFirstObjectAfterTwoSecondsAndTheSecondPointFourLater) {
  stage(Json::array({sign("First", false), sign("Second", false),
                     Json{{"name", "Reveal"},
                          {"components", {{{"type", "Start"},
                                           {"thisObject1", {{"object", "First"}}},
                                           {"thisObject2", {{"object", "Second"}}}}}}}}));
  auto* first = engine->sceneRoots()[0];
  auto* second = engine->sceneRoots()[1];
  // Lets the component start before the clock is read, so the two seconds are measured from its
  // start and not from the staging.
  frames(1);
  const double started = now();
  const double firstAt = timeUntil([&] { return first->activeSelf(); }, 5.0);
  EXPECT_FALSE(second->activeSelf());
  const double secondAt = timeUntil([&] { return second->activeSelf(); }, 5.0);
  // Objects can only appear on a frame, so a time may be off by about one step. One and a half
  // steps allow for that and still tell 2.0 from 2.4 seconds.
  EXPECT_NEAR(firstAt - started, 2.0, 1.5 * kStep);
  EXPECT_NEAR(secondAt - firstAt, 0.4, 1.5 * kStep);
  seconds(5);
  EXPECT_TRUE(first->activeSelf());  // never hidden again
  EXPECT_TRUE(second->activeSelf());
}

TEST_F(Progress, LiteOpensTheStorePageAndLeavesBeforeTheFadeEnds) {
  stage(Json::array({Json{{"name", "Overlay"}, {"components", {{{"type", "FadeInOut"}, {"fadeOutTexture", "black"}}}}},
                     Json{{"name", "Store"}, {"components", {{{"type", "Lite"}}}}}}));
  seconds(2.5);  // the overlay has faded in fully at 0.5 per second
  EXPECT_FLOAT_EQ(game::FadeInOut::alpha, 0.0f);
  engine->find("Store")->sendMessage("lite", {}, true);
  const auto& urls = engine->module<platform::Device>()->openedUrls();
  // Stops the test here if the list is empty, since the next check reads its first entry.
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_TRUE(platform::isWebAddress(urls[0]));
  EXPECT_EQ(game::FadeInOut::fadeDir, 1);
  EXPECT_FLOAT_EQ(game::FadeInOut::fadeSpeed, 0.2f);
  const double asked = now();
  // The limit is longer than the expected two seconds, so a late load is still caught and fails on
  // its time instead of going unseen.
  LoadSeen seen = runUntilLoad(3.0);
  ASSERT_TRUE(seen.happened);
  EXPECT_EQ(seen.scene, "MainMenu");
  EXPECT_FALSE(seen.background);
  EXPECT_NEAR(seen.requestedAt - asked, 2.0, 1.5 * kStep);
  // 2 s at 0.2 per second: the screen is less than half covered when the menu comes in.
  EXPECT_NEAR(game::FadeInOut::alpha, 0.4f, 0.02f);
}

}  // namespace
