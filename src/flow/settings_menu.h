#pragma once
// The settings page shared by the options scene and the pause menu: one row per setting
// with its value and "-" / "+" buttons, in the chosen language. A game controller or the
// keys move a focus over the rows (up/down) and change the focused one (left/right).

#include "platform/core/engine.h"
#include "platform/device/screen_space.h"
#include "player/settings_keys.h"

namespace game {

bool russianChosen(platform::Engine& engine);

// The menu focus from keys and the game controller: one move per press or stick flick.
class MenuFocus {
public:
  // Call once per frame: returns -1 (up), +1 (down) or 0, and `side` -1 / +1 for left / right.
  int step(platform::Engine& engine, int& side);
  bool confirm(platform::Engine& engine) const;  // return or pad a went down
  int index = 0;

private:
  float lastStickX_ = 0, lastStickY_ = 0;
};

// Draws the rows in the GUI pass inside `area` (GUI pixels): rows share its height (each
// between 24 and 48 pixels, text sized to the row), centred in its width. Handles clicks
// and `focus`; returns true when "Back" was chosen. `focus.index` runs over the rows, then
// Back.
// Without `withBack` the page has no Back row (the scene has a button of its own).
bool drawSettingsPage(platform::Engine& engine, const platform::Rect& area, MenuFocus& focus, int side, bool confirm,
                      bool withBack = true);

// The rectangle a settings page takes at most on a screen of `screen` pixels below `top`.
platform::Rect settingsArea(platform::Vec2 screen, float top, float bottom);

}  // namespace game
