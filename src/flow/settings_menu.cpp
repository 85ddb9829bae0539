/*
 * Draws the settings rows in the GUI pass and turns keys, pad and stick into menu moves.
 * MenuFocus::step reports a move and a side step but leaves `index` alone, so the caller applies
 * the move and then hands focus, side and confirm to drawSettingsPage. Values are read from the
 * preferences on each draw and changed there through stepSetting, so the page holds no copy of
 * them.
 */
#include "flow/settings_menu.h"

#include <algorithm>
#include <cmath>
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
  // Tested after up, so down wins when both are pressed in the same frame.
  if (input->keyDown("pad down") || input->keyDown("down") || input->keyDown("s")) move = 1;
  if (input->keyDown("pad left") || input->keyDown("left") || input->keyDown("a")) side = -1;
  if (input->keyDown("pad right") || input->keyDown("right") || input->keyDown("d")) side = 1;
  // A stick counts once each time it is pushed past half way.
  const float x = input->padAxis(platform::kPadLeftX), y = input->padAxis(platform::kPadLeftY);
  if (y > 0.5f && lastStickY_ <= 0.5f) move = -1;
  if (y < -0.5f && lastStickY_ >= -0.5f) move = 1;
  if (x > 0.5f && lastStickX_ <= 0.5f) side = 1;
  if (x < -0.5f && lastStickX_ >= -0.5f) side = -1;
  // Stored after the tests above, which compare this frame's stick with the previous one: a stick
  // held at 0.9 moves the focus once and must come back to 0.5 or less before it counts again.
  lastStickX_ = x;
  lastStickY_ = y;
  return move;
}

bool MenuFocus::confirm(platform::Engine& engine) const {
  platform::Input* input = engine.module<platform::Input>();
  return input && (input->keyDown("pad a") || input->keyDown("return"));
}

platform::Rect settingsArea(platform::Vec2 screen, float top, float bottom) {
  const float margin = std::max(8.0f, screen.y * 0.02f);
  top = std::max(top, margin);
  bottom = std::min(bottom, screen.y - margin);
  // On a 1920 x 1080 screen the width is 620 * 1.2 = 744 and x is 588; a narrow screen is limited
  // by its margins instead.
  const float width = std::min(screen.x - 2 * margin, 620.0f * std::max(1.0f, screen.y / 900.0f));
  // The height stops at 0 when `top` lies below `bottom`.
  return platform::Rect{(screen.x - width) * 0.5f, top, width, std::max(0.0f, bottom - top)};
}

// `focus.index` is neither moved nor limited here: the caller keeps it within 0..rows, where rows
// itself stands for Back.
bool drawSettingsPage(platform::Engine& engine, const platform::Rect& area, MenuFocus& focus, int side, bool confirm,
                      bool withBack) {
  platform::Gui* gui = engine.module<platform::Gui>();
  if (!gui) return false;
  const bool ru = russianChosen(engine);
  const int rows = static_cast<int>(settings::kAll.size());
  // Every row and Back share the height; a small screen gets small rows, never clipped ones.
  const float row = std::clamp(area.height / (float(rows) + (withBack ? 1.4f : 0.2f)), 24.0f, 48.0f);
  const float gap = std::round(row * 0.12f);
  // A row of 40 pixels gives a gap of 5, a cell of 35 and a font size of 17.
  const float cell = row - gap;
  const int fontSize = std::max(10, int(cell * 0.5f));
  platform::GuiStyle label = gui->skin().label;
  label.fontSize = fontSize;
  label.alignment = platform::TextAnchor::MiddleLeft;
  platform::GuiStyle button = gui->skin().button;
  button.fontSize = fontSize;
  button.alignment = platform::TextAnchor::MiddleCenter;
  platform::GuiStyle focusBox = gui->skin().box;
  focusBox.normal.backgroundColor = platform::Color(1.0f, 0.8f, 0.2f, 0.25f);
  const float stepButton = std::round(cell * 1.3f);
  const float left = area.x, width = area.width;
  const float labelWidth = width - 2 * (stepButton + gap);
  for (int i = 0; i < rows; ++i) {
    const settings::Setting& s = *settings::kAll[static_cast<size_t>(i)];
    const float y = area.y + float(i) * row;
    const int value = settings::read(engine.prefs(), s);
    std::string text = std::string(focus.index == i ? "> " : "") + (ru ? s.nameRU : s.nameEN) + ": ";
    text += settings::isToggle(s) ? (value ? (ru ? "вкл" : "on") : (ru ? "выкл" : "off")) : std::to_string(value);
    if (focus.index == i) gui->box(platform::Rect{left, y, width, cell}, {}, &focusBox);
    gui->label(platform::Rect{left, y, labelWidth, cell}, text, &label);
    int change = 0;
    if (gui->button(platform::Rect{left + labelWidth + gap, y, stepButton, cell}, "-", &button)) change = -1;
    if (gui->button(platform::Rect{left + width - stepButton, y, stepButton, cell}, "+", &button)) change = 1;
    // Focus input replaces a click on the same row, so a row changes by one step at most per pass.
    if (focus.index == i && side != 0) change = side;
    if (focus.index == i && confirm && settings::isToggle(s)) change = 1;
    if (change != 0) settings::stepSetting(engine.prefs(), s, change);
  }
  if (!withBack) return false;
  const float backY = area.y + float(rows) * row + gap;
  const std::string back = std::string(focus.index == rows ? "> " : "") + (ru ? "Назад" : "Back");
  if (focus.index == rows) gui->focusNext();
  const float backWidth = std::min(width, std::max(row * 5, platform::guiTextSize(back, fontSize).x + row));
  // The button call stands first because it also draws Back; with the confirm test in front, Back
  // would go undrawn in the pass that confirms it.
  return gui->button(platform::Rect{left + (width - backWidth) * 0.5f, backY, backWidth, row}, back, &button) ||
         (focus.index == rows && confirm);
}

}  // namespace game
