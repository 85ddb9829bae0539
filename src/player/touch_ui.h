#pragma once
// What every on-screen touch control of the player shares: when the controls show, how big
// they are, and their pictures. One rule for all of them (the rig's walking stick and
// buttons, the flashlight's button, the robot sections' sticks), so they appear and hide
// together.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/texture.h"

namespace game::touch {

// The player plays by touch: a phone, input without a mouse (a touch screen, whose primary
// finger is the pointer), or a finger has touched the screen during the run (a desktop with a
// touch screen). Mouse, keys and game controller alone never show the controls.
bool onTouch(platform::Engine& engine);
// The controls show now: on touch and while the game runs; a paused game's menu takes the
// fingers, and nothing may be drawn over it.
bool controlsShown(platform::Engine& engine);
// The same for the rig's walking stick and buttons, which cover the lower corners of the
// screen: a phone, or a finger seen beside a mouse. Input without a mouse on a desktop build
// is the scripted runs' stand-in touch screen, whose taps reach the objects in those corners
// (the walkthroughs were played so); there the rig's controls stay away. On real devices both
// rules agree.
bool rigControlsShown(platform::Engine& engine);

// Pixels of one unit of control size: the screen's shorter side (so a phone held upright
// fits too) times the player's touch size setting.
float sizeUnit(platform::Engine& engine);
// Pixels of one unit of margin: the shorter side, not scaled by the setting, so the edge
// keeps its distance however big the controls are.
float marginUnit(platform::Engine& engine);
// 0..1: the player's touch opacity setting.
float opacityScale(platform::Engine& engine);

// Pictures, white, drawn tinted by their ScreenTexture or the GUI colour; `size` pixels a
// side, soft at the edges.
std::shared_ptr<platform::Texture2D> ringPicture(int size = 96);    // a stick's ring, its inside faintly filled
std::shared_ptr<platform::Texture2D> knobPicture(int size = 64);    // a stick's knob: a filled disc
std::shared_ptr<platform::Texture2D> buttonPicture(int size = 96);  // a button: a faint disc with a rim

}  // namespace game::touch
