#pragma once
// Places one of the rig's on-screen controls (the TouchControl and ScreenTexture on its own
// object) and switches it on only while the player plays by touch and the game runs
// (rigControlsShown in touch_ui.h): a desktop walks with the keys and looks with the mouse
// until a finger touches its screen, and a paused game's menu takes the fingers. Its side is `size` units of control size (the screen's shorter side
// times opt.touchSize), kept `margin` of the shorter side away from the edges at `anchor`'s
// corner and moved `offset` size units inwards from there (x away from the side edge, y away
// from the top or bottom), so it fits every screen shape, a phone held upright too. Its
// picture is drawn at `opacity` (times opt.touchOpacity).

#include "platform/core/engine.h"
#include "platform/device/screen_space.h"
#include "platform/core/text_anchor.h"

namespace game {

class TouchLayout : public platform::Component {
public:
  static constexpr const char* kTypeName = "TouchLayout";
  static void reflect(platform::TypeBuilder<TouchLayout>& t);

  platform::TextAnchor anchor = platform::TextAnchor::LowerLeft;  // the screen corner (or edge middle)
  float size = 0.34f;     // of the shorter side, at opt.touchSize 100
  float margin = 0.05f;   // of the shorter side
  platform::Vec2 offset{0.0f};  // size units inwards from the corner's place
  float opacity = 0.35f;  // of the picture, at opt.touchOpacity 100
  // False hides the control whatever the device: its owner has no use for it now (a reload
  // button while no weapon is held).
  bool inUse = true;

  void start() override;
  void everyFrame() override;

  // Where the control goes at this screen and these settings: screen pixels, bottom-left
  // origin. Also for controls drawn by the GUI, which share the layout.
  platform::Rect place() const;
};

}  // namespace game
