// Every flow scene of the build order (the demo scenes left out) at four screen shapes and in
// both languages: each label must lie inside its box and inside the screen, and show the
// chosen language only. Labels are the GUI's texts (buttons, labels, boxes), the screen
// texts and, in the menus (scenes without a player), the 3D texts in front of the camera.
// A label's box is the smallest button (collider) or screen picture under its middle.
// Level scenes are measured too: whatever scenes exist are loaded, and their pause menu is
// opened once.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "flow/FadeInOut.h"
#include "flow/LanguageText.h"
#include "flow/MenuScreen.h"
#include "flow/PauseMenu.h"
#include "flow/menu_layout.h"
#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/install.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/text.h"
#include "platform/scene/scene_store.h"

using namespace platform;

namespace {

struct Shape {
  int width, height;
  const char* name;
};
const Shape kShapes[] = {{1024, 768, "4:3"}, {1280, 720, "16:9"}, {2560, 1080, "21:9"}, {720, 1280, "portrait"}};

struct Language {
  int value;
  const char* name;
};
const Language kLanguages[] = {{game::keys::kEnglish, "English"}, {game::keys::kRussian, "Russian"}};

bool isDemo(const SceneEntry& e) {
  return e.name.find("demo") != std::string::npos || e.file.find("demo") != std::string::npos;
}

// A label as measured: where it is, the box it must stay in (if any) and what it says.
struct Label {
  std::string what;  // "3D text TitleEN", "GUI text of PauseMenu", ...
  std::string text;
  Rect rect;
  std::optional<Rect> box;
};

constexpr float kSlack = 1.0f;  // pixels of rounding

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
         inner.yMax() <= outer.yMax() + kSlack;
}

std::string show(const Rect& r) {
  std::ostringstream o;
  o << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
  return o.str();
}

// Letters of each script in a UTF-8 text: Cyrillic is U+0400..U+04FF (lead bytes D0..D3).
bool hasCyrillic(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0xD0 && c <= 0xD3) return true;
  return false;
}
// A Latin word of three letters or more that is not the game's name.
bool hasLatinWord(const std::string& s) {
  std::string word;
  auto check = [&] { return word.size() >= 3 && word != "Cogmarch"; };
  for (char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      word += c;
      continue;
    }
    if (check()) return true;
    word.clear();
  }
  return check();
}

class Layout : public ::testing::Test {
protected:
  std::unique_ptr<Engine> engine;

  void start(const Shape& shape, int language) {
    game::FadeInOut::resetShared();
    EngineConfig cfg;
    cfg.contentDir = COGMARCH_CONTENT_DIR;
    cfg.screenWidth = shape.width;
    cfg.screenHeight = shape.height;
    cfg.prefsPath = "";
    engine = std::make_unique<Engine>(cfg);
    ASSERT_TRUE(installPlatform(*engine, InstallOptions{}));
    engine->prefs().deleteAll();
    engine->prefs().setInt(game::keys::kNewLengiu, language);
    engine->prefs().setInt(game::keys::kNewStart, 1);
  }
  void TearDown() override { game::FadeInOut::resetShared(); }

  std::vector<Rect> buttonBoxes(const Camera& camera) const {
    std::vector<Rect> out;
    for (Collider* c : engine->findComponents<Collider>())
      if (!c->isTrigger() && c->isActiveAndEnabled())
        if (auto r = game::guiRectOf(camera, c->bounds())) out.push_back(*r);
    return out;
  }

  static std::optional<Rect> smallestUnder(const std::vector<Rect>& boxes, Vec2 point) {
    std::optional<Rect> best;
    for (const Rect& b : boxes)
      if (b.contains(point) && (!best || b.width * b.height < best->width * best->height)) best = b;
    return best;
  }

  std::vector<Label> labels(bool menuScene) const {
    std::vector<Label> out;
    const Vec2 screen(float(engine->config().screenWidth), float(engine->config().screenHeight));
    // 3D texts of the menus, with the buttons they sit on.
    if (const Camera* camera = Camera::main(*engine); camera && menuScene) {
      const std::vector<Rect> boxes = buttonBoxes(*camera);
      for (TextMesh* t : engine->findComponents<TextMesh>()) {
        if (!t->isActiveAndEnabled() || t->text.empty()) continue;
        const std::optional<Rect> r = game::guiRectOf(*camera, t->worldBounds());
        if (!r) continue;
        out.push_back({"3D text " + t->object().name(), t->text, *r, smallestUnder(boxes, r->center())});
      }
    }
    // Screen texts on their pictures.
    std::vector<Rect> pictures;
    for (ScreenTexture* p : engine->findComponents<ScreenTexture>())
      if (p->isActiveAndEnabled() && p->texture)
        pictures.push_back(screenToGuiRect(p->screenRect(screen.x, screen.y), screen.y));
    for (ScreenText* t : engine->findComponents<ScreenText>()) {
      if (!t->isActiveAndEnabled() || t->text.empty()) continue;
      const Rect r = screenToGuiRect(t->screenRect(screen.x, screen.y), screen.y);
      out.push_back({"screen text " + t->object().name(), t->text, r, smallestUnder(pictures, r.center())});
    }
    // What the GUI drew in the last pass: each text in its control.
    for (const GuiDrawCommand& c : engine->module<Gui>()->drawList()) {
      if (c.kind != GuiDrawCommand::Kind::Text || c.text.empty()) continue;
      const Vec2 size = guiTextSize(c.text, c.fontSize, c.wordWrap ? c.rect.width : 0);
      Rect r = c.rect;
      r.width = size.x, r.height = size.y;
      // Placed by the alignment: what counts is whether it fits, so measure from the corner.
      // The frame-time display's strip is lower than its text by its own design; it only
      // has to stay on the screen.
      const bool ownStrip = c.ownerType == "FPSDisplay";
      out.push_back({"GUI text of " + c.ownerType, c.text, r, ownStrip ? std::nullopt : std::optional<Rect>(c.rect)});
    }
    return out;
  }

  // The level's corner texts on the screen now: objectives, notices and hints anchored at
  // the upper left and not on a note's picture.
  std::vector<ScreenText*> cornerTexts() const {
    std::vector<ScreenText*> out;
    auto onPicture = [](const SceneObject& o) {
      for (const SceneObject* at = &o; at; at = at->parent())
        if (at->getComponent<ScreenTexture>()) return true;
      return false;
    };
    for (ScreenText* t : engine->findComponents<ScreenText>())
      if (t->isActiveAndEnabled() && !t->text.empty() && t->anchor == TextAnchor::UpperLeft && !onPicture(t->object()))
        out.push_back(t);
    return out;
  }

  void check(const std::string& scene, const Shape& shape, const Language& language, const char* moment) {
    const bool menuScene = engine->findWithTag("Player") == nullptr;
    const Rect screen{0, 0, float(shape.width), float(shape.height)};
    for (const Label& l : labels(menuScene)) {
      const std::string where = scene + " at " + shape.name + " in " + language.name + moment + ": " + l.what + " \"" +
                                l.text + "\"";
      EXPECT_TRUE(inside(l.rect, screen)) << where << " is cut off by the screen: " << show(l.rect);
      if (l.box) {
        EXPECT_TRUE(inside(l.rect, *l.box)) << where << " overflows its box " << show(*l.box) << ": " << show(l.rect);
      }
      // A language button names its language in that language.
      if (l.text == "Русский" || l.text == "English") continue;
      if (language.value == game::keys::kEnglish) {
        EXPECT_FALSE(hasCyrillic(l.text)) << where << " shows Russian";
      } else {
        EXPECT_FALSE(hasCyrillic(l.text) && hasLatinWord(l.text)) << where << " shows both languages";
      }
    }
  }
};

TEST_F(Layout, EveryLabelFitsItsBoxAndTheScreenAtEveryShapeInBothLanguages) {
  // The project file's own list: the areas' demo lists (content/build/) are left out.
  std::vector<SceneEntry> scenes;
  {
    std::ifstream in(std::string(COGMARCH_CONTENT_DIR) + "/project.json");
    const nlohmann::json project = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(project.is_object() && project.contains("scenes"));
    for (const nlohmann::json& s : project["scenes"]) {
      SceneEntry e;
      if (s.is_string()) e = {s.get<std::string>(), s.get<std::string>() + ".json"};
      else e = {s.value("name", ""), s.value("file", s.value("name", "") + ".json")};
      if (!isDemo(e)) scenes.push_back(e);
    }
  }
  ASSERT_FALSE(scenes.empty());
  for (const Shape& shape : kShapes)
    for (const Language& language : kLanguages) {
      start(shape, language.value);
      for (const SceneEntry& e : scenes) {
        SCOPED_TRACE(e.name + " at " + shape.name + " in " + language.name);
        engine->scenes().loadNow(e.name);
        engine->runFrames(3);
        if (engine->scenes().currentName() != e.name) continue;  // led on at once: nothing stayed up
        check(e.name, shape, language, "");
        bool paused = false;
        for (game::PauseMenu* menu : engine->findComponents<game::PauseMenu>()) menu->pause(), paused = true;
        if (paused) {
          engine->runFrames(1);
          check(e.name, shape, language, " (paused)");
          for (game::PauseMenu* menu : engine->findComponents<game::PauseMenu>()) menu->openSettings();
          engine->runFrames(1);
          check(e.name, shape, language, " (pause settings)");
        }
      }
    }
}

// Mid-level texts come and go (a new objective, a notice at a locked door, a code once it is
// read): each level's walkthrough is played, and whatever corner texts show together must
// not overlap at any screen shape, in either language. The texts keep their pixel size on
// any screen, so a small window is where they crowd each other.
TEST_F(Layout, CornerTextsShownTogetherDuringAWalkthroughNeverOverlap) {
  std::vector<Shape> shapes(std::begin(kShapes), std::end(kShapes));
  shapes.push_back({640, 360, "a 640 x 360 window"});
  for (const char* scene : {"1", "2", "Level", "Level0-a", "Level1", "Level2", "Level3"}) {
    SCOPED_TRACE(scene);
    const std::string script = std::string(COGMARCH_CONTENT_DIR) + "/input/walk_" + scene + ".jsonl";
    start({1280, 720, "16:9"}, game::keys::kEnglish);  // the screen the scripts are written for
    std::vector<std::string> errors;
    auto source = loadInputScript(*engine, script, errors);
    ASSERT_TRUE(source) << script;
    engine->module<Input>()->setSource(std::move(source));
    ASSERT_TRUE(engine->scenes().loadNow(scene).ok());
    std::set<std::string> reported;
    for (int frame = 0; frame < 60 * 90 && engine->scenes().currentName() == scene; ++frame) {
      engine->runFrame(1.0f / 60);
      if (frame % 15 != 0) continue;
      const std::vector<ScreenText*> texts = cornerTexts();
      for (const Shape& shape : shapes)
        for (const Language& language : kLanguages) {
          auto rectOf = [&](ScreenText& t) {
            const auto* l = t.object().getComponent<game::LanguageText>();
            const std::string shown = t.text;
            if (l) t.text = language.value == game::keys::kEnglish ? l->english : l->russian;
            const Rect r = screenToGuiRect(t.screenRect(float(shape.width), float(shape.height)), float(shape.height));
            t.text = shown;
            return r;
          };
          for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
              const Rect a = rectOf(*texts[i]), b = rectOf(*texts[j]);
              const bool overlap = a.x < b.xMax() - kSlack && b.x < a.xMax() - kSlack && a.y < b.yMax() - kSlack &&
                                   b.y < a.yMax() - kSlack;
              const std::string pair = texts[i]->object().name() + " and " + texts[j]->object().name() + " at " +
                                       shape.name + " in " + language.name;
              if (overlap && reported.insert(pair).second)
                ADD_FAILURE() << scene << " at " << engine->time().time << " s: " << pair << " overlap: " << show(a)
                              << " and " << show(b);
            }
        }
    }
  }
}

// The menus keep every button in view at every shape, and a wide screen keeps the
// camera's own view.
TEST_F(Layout, MenusKeepEveryButtonInViewAndWideScreensKeepTheirView) {
  for (const Shape& shape : kShapes) {
    start(shape, game::keys::kEnglish);
    for (const char* scene : {"MainMenu", "selectlevel", "selectlevel2", "Options", "Intro"}) {
      SCOPED_TRACE(std::string(scene) + " at " + shape.name);
      ASSERT_TRUE(engine->scenes().loadNow(scene).ok());
      engine->runFrames(2);
      Camera* camera = Camera::main(*engine);
      ASSERT_NE(camera, nullptr);
      auto* menu = engine->findComponent<game::MenuScreen>();
      ASSERT_NE(menu, nullptr);
      EXPECT_FALSE(menu->buttons().empty());
      const Rect screen{0, 0, float(shape.width), float(shape.height)};
      for (const ObjectRef& b : menu->buttons()) {
        auto r = game::guiRectOf(*camera, b->getComponent<Collider>()->bounds());
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(inside(*r, screen)) << b->name() << " " << show(*r);
      }
      if (shape.width * 9 >= shape.height * 16) {
        EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f) << "widened a wide screen";
      }
    }
  }
}

}  // namespace
