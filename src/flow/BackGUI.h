#pragma once
// Back to "MainMenu" from an on-screen control: the scene binds the control's click to
// OnVitalbarBasicClicked.

#include "platform/core/engine.h"

namespace game {

class BackGUI : public platform::Component {
public:
  static constexpr const char* kTypeName = "BackGUI";
  static void reflect(platform::TypeBuilder<BackGUI>& t);
  void OnVitalbarBasicClicked();
};

}  // namespace game
