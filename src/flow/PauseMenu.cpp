/*
 * Two components draw menus with the same split of work: everyFrame reads the keys into focus_,
 * side_ and confirm_, and onGuiPass draws from them and uses them up. PauseMenu freezes the game
 * by setting the engine's time scale to 0 and keeps the earlier value in timeScaleBefore_ for
 * resume and onDestroy to put back. SettingsPanel shows the same settings page inside a scene and
 * trades the keys' focus with a MenuScreen through their takeKeys calls.
 */
#include "flow/PauseMenu.h"

#include <algorithm>

#include "flow/MenuScreen.h"
#include "flow/menu_layout.h"
#include "platform/device/device.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_store.h"

namespace game {

void PauseMenu::reflect(platform::TypeBuilder<PauseMenu>& t) {
  t.field("mainMenuScene", &PauseMenu::mainMenuScene);
  t.field("captureCursor", &PauseMenu::captureCursor);
  t.state("paused", &PauseMenu::paused_);
  t.state("settingsOpen", &PauseMenu::settingsOpen_);
  t.state("timeScaleBefore", &PauseMenu::timeScaleBefore_);
  t.state("focus", &PauseMenu::focus_, &MenuFocus::index);
}

void PauseMenu::lockCursor(bool on) {
  platform::Input* input = engine().module<platform::Input>();
  if (!input) return;
  // A phone has no cursor to hold; its look is a drag.
  const platform::Device* device = engine().module<platform::Device>();
  const bool phone = device && platform::isPhone(device->platform());
  // With captureCursor off, even a request to lock releases the cursor.
  input->setCursorLocked(on && captureCursor && !phone);
}

void PauseMenu::start() { lockCursor(!paused_); }

void PauseMenu::pause() {
  // Losing the focus and going to the background can both call this in a row. Without the guard
  // the second call would store the scale 0, and resume would leave the game frozen.
  if (paused_) return;
  paused_ = true;
  settingsOpen_ = false;
  focus_.index = 0;
  timeScaleBefore_ = engine().time().timeScale;
  engine().time().timeScale = 0;
  lockCursor(false);
  engine().log().log("Paused", platform::ObjectRef(&object()));
}

void PauseMenu::resume() {
  if (!paused_) return;
  paused_ = false;
  settingsOpen_ = false;
  engine().time().timeScale = timeScaleBefore_;
  lockCursor(true);
  engine().log().log("Resumed", platform::ObjectRef(&object()));
}

void PauseMenu::openSettings() {
  if (!paused_) return;
  settingsOpen_ = true;
  focus_.index = 0;
}

void PauseMenu::everyFrame() {
  platform::Input* input = engine().module<platform::Input>();
  if (!input) return;
  // "escape" is also the phone's Back gesture.
  if (input->keyDown("escape") || input->keyDown("p") || input->keyDown("pad start")) {
    // One press goes back one level: from the settings to the first page, and from there to the
    // game.
    if (paused_ && settingsOpen_) settingsOpen_ = false;
    else if (paused_) resume();
    else pause();
  }
  if (paused_) {
    // The settings page has one row for each setting plus Back; the first page has three buttons.
    const int count = settingsOpen_ ? static_cast<int>(settings::kAll.size()) + 1 : 3;
    const int move = focus_.step(engine(), side_);
    // Adding count before the remainder wraps upward moves: with 3 buttons, index 0 and move -1
    // give 2. It also brings an index left over from the longer settings page back into range.
    focus_.index = (focus_.index + move + count) % count;
    confirm_ = focus_.confirm(engine());
    if (input->keyDown("pad b") && settingsOpen_) settingsOpen_ = false;
  }
}

void PauseMenu::onGuiPass() {
  if (!paused_) return;
  platform::Gui* gui = engine().module<platform::Gui>();
  if (!gui) return;
  const bool ru = russianChosen(engine());
  const platform::Vec2 screen = gui->screenSize();
  // A 1080 pixel high screen gives 1.5; one of 480 would give 0.67 and is held at 0.75.
  const float scale = std::clamp(screen.y / 720.0f, 0.75f, 2.0f);
  platform::GuiStyle title = gui->skin().box;
  title.fontSize = int(32 * scale);
  title.alignment = platform::TextAnchor::UpperCenter;
  title.padding.top = screen.y * 0.02f;
  gui->box(platform::Rect{0, 0, screen.x, screen.y}, ru ? "Пауза" : "Paused", &title);
  // Taken and cleared before drawing, so one press acts in a single GUI pass and cannot also
  // confirm a row of the settings page it opens.
  const bool confirm = confirm_;
  confirm_ = false;
  if (settingsOpen_) {
    if (drawSettingsPage(engine(), settingsArea(screen, screen.y * 0.11f, screen.y), focus_, side_, confirm)) {
      settingsOpen_ = false;
      // Back lands on the Settings button, the one that leads to this page.
      focus_.index = 1;
    }
    side_ = 0;
    return;
  }
  const char* labels[3][2] = {{"Resume", "Продолжить"}, {"Settings", "Настройки"}, {"Main menu", "Главное меню"}};
  int chosen = -1;
  // Sized by the screen's height, never wider than the screen: a phone held upright too.
  const float width = std::min(screen.x * 0.9f, 280 * scale), height = 48 * scale;
  platform::GuiStyle style = gui->skin().button;
  style.fontSize = int(20 * scale);
  style.alignment = platform::TextAnchor::MiddleCenter;
  for (int i = 0; i < 3; ++i) {
    std::string text = std::string(focus_.index == i ? "> " : "") + labels[i][ru ? 1 : 0];
    if (focus_.index == i) gui->focusNext();
    // Three buttons with quarter-height gaps take 3.5 heights, so starting 1.75 above the middle
    // centres them. At 720 pixels the height is 48: the tops are 276, 336 and 396, and the last
    // button ends at 444.
    const platform::Rect r{(screen.x - width) * 0.5f, screen.y * 0.5f - height * 1.75f + float(i) * height * 1.25f,
                           width, height};
    if (gui->button(r, text, &style)) chosen = i;
  }
  // A pointer click wins over a key confirm in the same pass. The choice is carried out after the
  // loop, so the three buttons are drawn before the state changes.
  if (chosen < 0 && confirm) chosen = focus_.index;
  switch (chosen) {
    case 0: resume(); break;
    case 1: openSettings(); break;
    case 2:
      // The menu runs at normal speed whatever the level had.
      paused_ = false;
      // paused_ is already false here, so onDestroy does not replace this 1 with the level's own
      // scale.
      engine().time().timeScale = 1;
      lockCursor(false);
      engine().scenes().load(mainMenuScene);
      break;
    default: break;
  }
}

// Coming back does not resume: the menu stays open until the player closes it.
void PauseMenu::onAppPause(bool paused) {
  if (paused) pause();
}

void PauseMenu::onAppFocus(bool focused) {
  if (!focused) pause();
}

void PauseMenu::onDestroy() {
  // A scene change while paused must not leave the next scene frozen.
  if (paused_) engine().time().timeScale = timeScaleBefore_;
}

void SettingsPanel::reflect(platform::TypeBuilder<SettingsPanel>& t) {
  t.field("backScene", &SettingsPanel::backScene);
  t.field("top", &SettingsPanel::top);
  t.field("below", &SettingsPanel::below);
  t.field("above", &SettingsPanel::above);
  t.field("showBack", &SettingsPanel::showBack);
  t.state("focus", &SettingsPanel::focus_, &MenuFocus::index);
}

// Coming from above lands on the first row, from below on the last. The frame is noted so that
// everyFrame skips the press that brought the focus, in whichever order the two components run.
void SettingsPanel::takeKeys(bool fromAbove) {
  const int count = static_cast<int>(settings::kAll.size()) + (showBack ? 1 : 0);
  hasKeys_ = true;
  keysTakenAt_ = engine().time().frameCount;
  focus_.index = fromAbove ? 0 : count - 1;
}

void SettingsPanel::everyFrame() {
  if (!hasKeys_ || keysTakenAt_ == engine().time().frameCount) return;
  const int count = static_cast<int>(settings::kAll.size()) + (showBack ? 1 : 0);
  const int move = focus_.step(engine(), side_);
  const bool pastEdge = (move < 0 && focus_.index == 0) || (move > 0 && focus_.index == count - 1);
  // The scene is searched only when a move leaves the page. If no menu takes the keys, the code
  // falls through and the focus wraps round inside the page.
  MenuScreen* menu = pastEdge ? engine().findComponent<MenuScreen>() : nullptr;
  if (menu && menu->keyFocus) {
    hasKeys_ = false;
    side_ = 0;
    // Moving up passes the page's top edge and moving down its bottom edge, as drawn in the last
    // GUI pass.
    menu->takeKeys(move < 0 ? area_.y : area_.yMax(), move);
    return;
  }
  focus_.index = (focus_.index + move + count) % count;
  confirm_ = focus_.confirm(engine());
}

void SettingsPanel::onGuiPass() {
  platform::Gui* gui = engine().module<platform::Gui>();
  if (!gui) return;
  const platform::Vec2 screen = gui->screenSize();
  // Between the scene's pieces above and below it, where they show at this screen shape.
  float from = top, to = screen.y;
  platform::Camera* camera = platform::Camera::main(engine());
  // Gives the lower or upper screen edge of an object, its collider's bounds being preferred to
  // its renderer's. Nothing is returned for an unset, inactive or unprojectable object, and the
  // default limit then stands.
  auto edge = [&](const platform::ObjectRef& o, bool lower) -> std::optional<float> {
    if (!camera || !o || !o->activeInHierarchy()) return std::nullopt;
    platform::Bounds b;
    if (auto* c = o->getComponent<platform::Collider>()) b = c->bounds();
    else if (auto* r = o->getComponent<platform::RendererComponent>()) b = r->worldBounds();
    else return std::nullopt;
    const std::optional<platform::Rect> r = guiRectOf(*camera, b);
    if (!r) return std::nullopt;
    return lower ? r->yMax() : r->y;
  };
  // The gap is 1.5% of the screen's height: at 720 pixels, a piece ending at 200 starts the page
  // at 210.8.
  if (auto y = edge(below, true)) from = *y + screen.y * 0.015f;
  if (auto y = edge(above, false)) to = *y - screen.y * 0.015f;
  area_ = settingsArea(screen, from, to);
  // Drawn from a copy, so index -1 hides the focus mark while the keys are elsewhere and focus_
  // itself is kept.
  MenuFocus shown = focus_;
  if (!hasKeys_) shown.index = -1;
  const bool back = drawSettingsPage(engine(), area_, shown, side_, confirm_, showBack);
  side_ = 0;
  confirm_ = false;
  if (back) engine().scenes().load(backScene);
}

COGMARCH_REGISTER(game::PauseMenu)
COGMARCH_REGISTER(game::SettingsPanel)

}  // namespace game
