#pragma once
// The look of an on-screen touch control (a TouchStick or TouchPad with its ScreenTexture on
// the same object): a stick shows a ring, and a knob that follows the thumb inside it; a
// button shows a round pad with its label. Drawn only while the control is switched on, at
// its picture's opacity, so it hides and fades with it.

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/device/screen_space.h"
#include "platform/render/texture.h"

namespace game {

class TouchLook : public platform::Component {
public:
  static constexpr const char* kTypeName = "TouchLook";
  static void reflect(platform::TypeBuilder<TouchLook>& t);

  std::string label;         // a button's text ("" none)
  std::string labelRussian;  // the same in Russian; "" shows `label`
  float knobSize = 0.42f;    // of the stick's side

  void onCreate() override;
  void onGuiPass() override;

  // The knob's rectangle this pass (GUI pixels), for tests; empty size when none is drawn.
  const platform::Rect& knobRect() const { return knobRect_; }
  // The label as shown: the chosen language's.
  std::string shownLabel();

private:
  std::shared_ptr<platform::Texture2D> knob_;
  platform::Rect knobRect_{0, 0, 0, 0};
};

}  // namespace game
