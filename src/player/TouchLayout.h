#pragma once
// Places one of the rig's on-screen controls (the TouchControl and ScreenTexture on its own
// object) for a phone. Only a phone shows it: a desktop walks with the keys and looks with
// the mouse. Its side is `size` of the screen's shorter side (times opt.touchSize), kept
// `margin` of that side away from the edges at `anchor`'s corner, so it fits every screen
// shape, a phone held upright too; its picture is drawn at `opacity` (times
// opt.touchOpacity). While the game is paused the control is off: the menu takes the fingers.

#include "platform/core/engine.h"
#include "platform/core/text_anchor.h"

namespace game {

class TouchLayout : public platform::Component {
public:
  static constexpr const char* kTypeName = "TouchLayout";
  static void reflect(platform::TypeBuilder<TouchLayout>& t);

  platform::TextAnchor anchor = platform::TextAnchor::LowerLeft;  // the screen corner (or edge middle)
  float size = 0.34f;     // of the shorter side, at opt.touchSize 100
  float margin = 0.05f;   // of the shorter side
  float opacity = 0.35f;  // of the picture, at opt.touchOpacity 100

  void start() override;
  void everyFrame() override;
};

}  // namespace game
