#pragma once
// The touch-screen flashlight: draws its own "Light" button in the top-left corner while the
// player plays by touch and the game runs (see touch_ui.h), and every frame forces the light
// object into the wanted state, whatever else switched it.

#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/device/screen_space.h"

namespace game {

class FlashlightMobile : public platform::Component {
public:
  static constexpr const char* kTypeName = "Flashlight Mobile";
  static void reflect(platform::TypeBuilder<FlashlightMobile>& t);

  platform::ObjectRef flashlightLight;                   // the object holding the light (and its beam)
  std::shared_ptr<platform::AudioClip> flashlightSound;  // click on every switch, on and off
  platform::Ref<platform::AudioSource> audioEnter;       // plays the click
  bool flashlightBoolean = true;                          // the wanted state: true = on
  std::string toggleKey;     // a key name that switches like the button ("" none)
  std::string padToggleKey;  // the same from a game controller ("" none)

  void everyFrame() override;
  void onGuiPass() override;
  // What a click on the button does: flip the wanted state and click.
  void switchLight();
  // The button's rectangle at this screen and touch size (GUI pixels).
  platform::Rect buttonRect();

  static constexpr const char* kLabel = "Light";
  static constexpr float kButtonSize = 0.09f;     // height, in units of control size
  static constexpr float kButtonMargin = 0.012f;  // of the screen's shorter side
  static constexpr float kClearOfWidth = 0.09f;   // of the screen's width: the button ends before it
};

}  // namespace game
