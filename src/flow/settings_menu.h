#pragma once
// The settings page shared by the options scene and the pause menu: one row per setting
// with its value and "-" / "+" buttons, in the chosen language. A game controller or the
// keys move a focus over the rows (up/down) and change the focused one (left/right).

#include "platform/core/engine.h"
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

// Draws the rows in the GUI pass at `top` (GUI pixels), handling clicks and `focus`; returns
// true when "Back" was chosen. `focus.index` runs over the rows, then Back.
bool drawSettingsPage(platform::Engine& engine, float top, MenuFocus& focus, int side, bool confirm);

}  // namespace game
