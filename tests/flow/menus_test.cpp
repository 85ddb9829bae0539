// Menu buttons: plain navigation, the pref-gated buttons, the level buttons and the about
// panel.

#include <gtest/gtest.h>

#include "flow_world.h"
#include "platform/render/renderers.h"

using namespace flow_test;

namespace {

// Drives menu buttons by calling their pointer handlers directly and judges them by the scene that
// is current a frame later. A test stages a small JSON scene called "stage", runs one frame so
// that the buttons start, sends the events and reads current(). kGated and kLevels describe
// buttons that depend on a stored int, and gatedScene and levelScene turn their rows into objects
// whose root order the tests rely on. Prefs that should count at the start must be written before
// staging. The table loops call SetUp and TearDown themselves for each row, so both must work
// repeatedly on one fixture object.
class Menus : public FlowWorld {};

// One button: `type` is the component name put on the staged object, `target` the scene that must
// be current after the right event.
struct NavCase {
  const char* type;
  bool onPress;  // false: on release
  const char* target;
};

TEST_F(Menus, PlainButtonsLoadTheirSceneAtTheirMoment) {
  const NavCase cases[] = {
      {"MainMenu", true, "selectlevel"}, {"Options", true, "Options"},     {"Back", true, "MainMenu"},
      {"BackII", true, "selectlevel"},   {"LoadChapters", true, "selectlevel2"}, {"LoadLL", true, "Load1"},
      {"DeadContinue", true, "Continue"}, {"DedMainMenu", true, "MainMenu"}, {"Level1Buttn", false, "pr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SetUp();
    stageOne(c.type);
    frames(1);
    platform::Component* button = component("Host", c.type);
    ASSERT_NE(button, nullptr);
    // Hovering and the opposite event come first and must do nothing. Level1Buttn, for example,
    // has onPress false, so it gets onPointerDown first, stays on "stage", and loads "pr" only
    // after the onPointerUp below.
    button->onPointerEnter();
    if (c.onPress) button->onPointerUp();
    else button->onPointerDown();
    // Gives a load requested by the wrong event a frame to take effect before the check.
    frames(1);
    EXPECT_EQ(current(), "stage") << "reacted at the wrong moment";
    if (c.onPress) button->onPointerDown();
    else button->onPointerUp();
    frames(1);
    EXPECT_EQ(current(), c.target);
    TearDown();
  }
}

TEST_F(Menus, BackGUIGoesToTheMainMenuWhenItsControlCallsIt) {
  stageOne("BackGUI");
  frames(1);
  // The handler is reached by its message name, not by a pointer event, and the true result shows
  // that something received it.
  EXPECT_TRUE(engine->find("Host")->sendMessage("OnVitalbarBasicClicked", {}, true));
  frames(1);
  EXPECT_EQ(current(), "MainMenu");
}

TEST_F(Menus, TheAboutPanelOpensOnTheFirstPressOnly) {
  stage(Json::array({Json{{"name", "Panel"}, {"active", false}},
                     Json{{"name", "About"}, {"components", {{{"type", "LoadAbout"}, {"ev", {{"object", "Panel"}}}}}}}}));
  frames(1);
  // The panel starts inactive and find() passes over inactive objects, so it is taken by its place
  // in the roots.
  platform::SceneObject* panel = engine->sceneRoots()[0];
  platform::Component* about = component("About", "LoadAbout");
  about->onPointerDown();
  EXPECT_TRUE(panel->activeSelf());
  panel->setActive(false);  // closed by something else
  // The second press must leave the panel closed, so the button has to remember that it acted
  // rather than look at the panel.
  about->onPointerDown();
  EXPECT_FALSE(panel->activeSelf());
}

// ---- gated buttons ----

struct GatedCase {
  const char* type;
  // Pref that must hold exactly 1 for the button to open; a missing key or a 2 keeps it closed.
  const char* key;
  const char* target;
};
const GatedCase kGated[] = {
    {"Continue", "NewContinue", "Continue"},
    {"Glava2", "NewGlavaII", "selectlevel2"},
};

// Roots come in the order On, Off, Button. The test reads the looks by index 0 and 1, because one
// of them may be switched off, and finds the button by name.
Json gatedScene(const char* type) {
  // Both looks placed visible, so that every switch shows.
  return Json::array({Json{{"name", "On"}}, Json{{"name", "Off"}},
                      Json{{"name", "Button"},
                           {"components", {{{"type", type},
                                            {"thisObjectON", {{"object", "On"}}},
                                            {"thisObjectOFF", {{"object", "Off"}}}}}}}});
}

TEST_F(Menus, GatedButtonsShowTheirLookAndOpenOnlyWithTheKeySet) {
  struct Value {
    const char* name;
    // nullopt leaves the key unwritten instead of storing a 0.
    std::optional<int> stored;
    // Expected state of the two looks after the start frame, and whether a release loads the
    // target. With 2 neither look is switched, so both remain as placed, yet the button stays
    // closed.
    bool on, off, opens;
  } values[] = {
      {"never written", std::nullopt, false, true, false},
      {"open", 1, true, false, true},
      {"a value nobody writes", 2, true, true, false},
  };
  for (const auto& g : kGated)
    for (const auto& v : values) {
      SCOPED_TRACE(std::string(g.type) + ", " + v.name);
      SetUp();
      if (v.stored) prefs().setInt(g.key, *v.stored);
      stage(gatedScene(g.type));
      frames(1);
      EXPECT_EQ(engine->sceneRoots()[0]->activeSelf(), v.on);
      EXPECT_EQ(engine->sceneRoots()[1]->activeSelf(), v.off);
      platform::Component* button = component("Button", g.type);
      button->onPointerDown();  // they act on release only
      frames(1);
      EXPECT_EQ(current(), "stage");
      button->onPointerUp();
      frames(1);
      EXPECT_EQ(current(), v.opens ? g.target : "stage");
      TearDown();
    }
}

TEST_F(Menus, AGatedButtonReadsItsKeyAgainWhenTapped) {
  for (const auto& g : kGated) {
    SCOPED_TRACE(g.type);
    SetUp();
    stage(gatedScene(g.type));
    // The start frame runs without the key, so a button that kept the value from its start would
    // stay on "stage" after the tap.
    frames(1);
    prefs().setInt(g.key, 1);  // opened while the menu shows: the look stays, the tap works
    component("Button", g.type)->onPointerUp();
    frames(1);
    EXPECT_EQ(current(), g.target);
    TearDown();
  }
}

// ---- level buttons ----

struct LevelCase {
  const char* type;
  const char* key;
  const char* lookObject;
  // Level 2 hides a picture that is visible at first. Levels 3 to 6 turn on a renderer that starts
  // off, so their picture shows the open state although its name ends in Locked.
  bool hidesObject;  // else: switches its renderer on
  const char* target;
};
const LevelCase kLevels[] = {
    {"Level2Buttn", "NewLevel2Save", "Level2Locked", true, "Load2"},
    {"Level3Buttn", "NewLevel3Save", "Level3Locked", false, "Load3"},
    {"Level4Buttn", "NewLevel4Save", "Level4Locked", false, "Load4"},
    {"Level5Buttn", "NewLevel5Save", "Level5Locked", false, "Load5"},
    {"Level6Buttn", "NewLevel6Save", "Level6Locked", false, "Load6"},
};

// Passed to stage() beside the objects, since the quads name their material "White".
const Json kMaterials = {{"material", {{"White", {{"shader", "Surface/Lit"}, {"color", {1, 1, 1, 1}}}}}}};

// The `extra` components follow the mesh and the renderer, so a button made this way has a
// renderer of its own to tint.
Json quad(const std::string& name, bool rendererOn, Json extra = Json::array()) {
  Json comps = Json::array({Json{{"type", "MeshFilter"}, {"mesh", "Quad"}},
                            Json{{"type", "MeshRenderer"}, {"materials", {"White"}}, {"enabled", rendererOn}}});
  for (auto& e : extra) comps.push_back(e);
  return Json{{"name", name}, {"components", comps}};
}

// A level button and its picture as a level selection places them: the level 2 lock shown,
// the pictures of 3 to 6 with their renderer off.
Json levelScene(const LevelCase& c, bool withLookObject = true) {
  // The button is root 0 and is named after its type, as in "ButtonLevel2Buttn"; the picture, if
  // wanted, is root 1. hidesObject doubles as the picture renderer's starting state: true for
  // level 2, false for the others.
  Json objects = Json::array({quad(std::string("Button") + c.type, true, Json::array({Json{{"type", c.type}}}))});
  if (withLookObject) objects.push_back(quad(c.lookObject, c.hidesObject));
  return objects;
}

// True once the picture shows the level as open, whichever way that is done. It takes a pointer
// because a hidden level 2 lock can no longer be found by name.
bool lookChanged(platform::SceneObject* look, const LevelCase& c) {
  if (c.hidesObject) return !look->activeSelf();
  return look->getComponent<platform::RendererComponent>()->enabled();
}

TEST_F(Menus, LevelButtonsOpenWithTheirKeyOnly) {
  for (const auto& c : kLevels)
    for (std::optional<int> stored : {std::optional<int>(), std::optional<int>(1), std::optional<int>(2)}) {
      SCOPED_TRACE(std::string(c.type) + (stored ? " key " + std::to_string(*stored) : " no key"));
      SetUp();
      if (stored) prefs().setInt(c.key, *stored);
      stage(levelScene(c), kMaterials);
      frames(1);
      // An empty optional does not equal 1, so the case without a key counts as closed, and so
      // does 2.
      const bool open = stored == 1;
      EXPECT_EQ(lookChanged(engine->sceneRoots()[1], c), open);
      platform::Component* button = engine->sceneRoots()[0]->getComponent(c.type);
      button->onPointerDown();
      frames(1);
      EXPECT_EQ(current(), "stage") << "acted on the press";
      button->onPointerUp();
      frames(1);
      EXPECT_EQ(current(), open ? c.target : "stage");
      TearDown();
    }
}

TEST_F(Menus, LevelKeysAreIndependent) {
  prefs().setInt("NewLevel3Save", 1);
  Json objects = levelScene(kLevels[0]);
  for (auto& o : levelScene(kLevels[1])) objects.push_back(o);
  stage(objects, kMaterials);
  frames(1);
  // find() returns active objects only, so a result means that the lock is still shown.
  EXPECT_TRUE(engine->find("Level2Locked") != nullptr) << "level 2 must stay locked";
  EXPECT_TRUE(engine->find("Level3Locked")->getComponent<platform::RendererComponent>()->enabled());
  // The closed button goes first: once Load3 is in, the stage and its buttons are gone.
  engine->find("ButtonLevel2Buttn")->getComponent("Level2Buttn")->onPointerUp();
  frames(1);
  EXPECT_EQ(current(), "stage");
  engine->find("ButtonLevel3Buttn")->getComponent("Level3Buttn")->onPointerUp();
  frames(1);
  EXPECT_EQ(current(), "Load3");
}

TEST_F(Menus, AnOpenLevelButtonWithoutItsPictureStillWorks) {
  for (const auto& c : kLevels) {
    SCOPED_TRACE(c.type);
    SetUp();
    prefs().setInt(c.key, 1);
    // The scene holds the button alone, which must start and load without finding its look object.
    stage(levelScene(c, false), kMaterials);
    frames(1);
    engine->sceneRoots()[0]->getComponent(c.type)->onPointerUp();
    frames(1);
    EXPECT_EQ(current(), c.target);
    TearDown();
  }
}

TEST_F(Menus, ALevelButtonTurnsGrayWhenThePointerEntersAndStaysGray) {
  for (const auto& c : kLevels) {
    SCOPED_TRACE(c.type);
    SetUp();
    stage(levelScene(c), kMaterials);  // locked: the colour changes all the same
    frames(1);
    platform::SceneObject* buttonObj = engine->sceneRoots()[0];
    auto* renderer = buttonObj->getComponent<platform::RendererComponent>();
    platform::Component* button = buttonObj->getComponent(c.type);
    button->onPointerEnter();
    // Checked without running a frame, so the handler itself has to set the colour.
    EXPECT_EQ(renderer->material()->color(), platform::Color(0.5f, 0.5f, 0.5f, 1.0f));
    button->onPointerExit();
    frames(3);
    EXPECT_EQ(renderer->material()->color(), platform::Color(0.5f, 0.5f, 0.5f, 1.0f));
    // The button's own material: the shared one, and so the other quads, stay white.
    EXPECT_EQ(engine->sceneRoots()[1]->getComponent<platform::RendererComponent>()->sharedMaterial()->color(),
              platform::Color(1.0f));
    TearDown();
  }
}

TEST_F(Menus, ALockedLevelButtonOpenedLaterLoadsButKeepsItsLook) {
  stage(levelScene(kLevels[2]), kMaterials);
  frames(1);
  // Stored after the start frame. The extra frame shows that the look is not updated later, while
  // the release reads the key afresh and loads Load4.
  prefs().setInt("NewLevel4Save", 1);
  frames(1);
  EXPECT_FALSE(lookChanged(engine->sceneRoots()[1], kLevels[2]));
  engine->sceneRoots()[0]->getComponent("Level4Buttn")->onPointerUp();
  frames(1);
  EXPECT_EQ(current(), "Load4");
}

}  // namespace
