#include "flow/settings_menu.h"

#include <string>

#include "flow/progress_keys.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"

namespace game {

bool russianChosen(platform::Engine& engine) { return engine.prefs().getInt(keys::kNewLengiu) == keys::kRussian; }

int MenuFocus::step(platform::Engine& engine, int& side) {
  side = 0;
  platform::Input* input = engine.module<platform::Input>();
  if (!input) return 0;
  int move = 0;
  if (input->keyDown("pad up") || input->keyDown("up") || input->keyDown("w")) move = -1;
  if (input->keyDown("pad down") || input->keyDown("down") || input->keyDown("s")) move = 1;
  if (input->keyDown("pad left") || input->keyDown("left") || input->keyDown("a")) side = -1;
  if (input->keyDown("pad right") || input->keyDown("right") || input->keyDown("d")) side = 1;
  // A stick counts once each time it is pushed past half way.
  const float x = input->padAxis(platform::kPadLeftX), y = input->padAxis(platform::kPadLeftY);
  if (y > 0.5f && lastStickY_ <= 0.5f) move = -1;
  if (y < -0.5f && lastStickY_ >= -0.5f) move = 1;
  if (x > 0.5f && lastStickX_ <= 0.5f) side = 1;
  if (x < -0.5f && lastStickX_ >= -0.5f) side = -1;
  lastStickX_ = x;
  lastStickY_ = y;
  return move;
}

bool MenuFocus::confirm(platform::Engine& engine) const {
  platform::Input* input = engine.module<platform::Input>();
  return input && (input->keyDown("pad a") || input->keyDown("return"));
}

bool drawSettingsPage(platform::Engine& engine, float top, MenuFocus& focus, int side, bool confirm) {
  platform::Gui* gui = engine.module<platform::Gui>();
  if (!gui) return false;
  const bool ru = russianChosen(engine);
  const float width = gui->screenSize().x;
  const float left = width * 0.5f - 220;
  const int rows = static_cast<int>(settings::kAll.size());
  for (int i = 0; i < rows; ++i) {
    const settings::Setting& s = *settings::kAll[static_cast<size_t>(i)];
    const float y = top + float(i) * 40;
    const int value = settings::read(engine.prefs(), s);
    std::string text = std::string(focus.index == i ? "> " : "") + (ru ? s.nameRU : s.nameEN) + ": ";
    text += settings::isToggle(s) ? (value ? (ru ? "вкл" : "on") : (ru ? "выкл" : "off")) : std::to_string(value);
    gui->label(platform::Rect{left, y, 300, 34}, text);
    int change = 0;
    if (gui->button(platform::Rect{left + 310, y, 50, 34}, "-")) change = -1;
    if (gui->button(platform::Rect{left + 370, y, 50, 34}, "+")) change = 1;
    if (focus.index == i && side != 0) change = side;
    if (focus.index == i && confirm && settings::isToggle(s)) change = 1;
    if (change != 0) settings::stepSetting(engine.prefs(), s, change);
  }
  const float backY = top + float(rows) * 40 + 10;
  const std::string back = std::string(focus.index == rows ? "> " : "") + (ru ? "Назад" : "Back");
  return gui->button(platform::Rect{left, backY, 200, 40}, back) || (focus.index == rows && confirm);
}

}  // namespace game
