/*
 * Draws a button that outlives scene loads and steps through build indexes with its own counter.
 */
#include "flow/ScenePicker.h"

#include "platform/gui/gui.h"
#include "platform/scene/scene_store.h"

namespace game {

void ScenePicker::reflect(platform::TypeBuilder<ScenePicker>& t) {
  t.state("currentScene", &ScenePicker::currentScene_);
}

void ScenePicker::onCreate() { object().keepAcrossLoads(); }

// Centres the 100-wide button: a width of 800 gives a left edge of 800 / 2 - 50 = 350.
platform::Rect ScenePicker::buttonRect(int screenWidth) {
  return platform::Rect{static_cast<float>(screenWidth / 2 - 50), 50, 100, 20};
}

void ScenePicker::onGuiPass() {
  platform::Gui* gui = engine().module<platform::Gui>();
  if (!gui) return;
  if (gui->button(buttonRect(static_cast<int>(gui->screenSize().x)), "Next Scene")) next();
}

void ScenePicker::next() {
  if (currentScene_ == kLastScene) {
    currentScene_ = 0;
    engine().scenes().load(0);
    // The object is kept across loads, so it has to be destroyed explicitly when the round ends.
    engine().destroy(&object());
  } else {
    ++currentScene_;
    engine().scenes().load(currentScene_);
  }
}

COGMARCH_REGISTER(game::ScenePicker)

}  // namespace game
