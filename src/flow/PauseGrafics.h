#pragma once
// The pause menu's graphics choices: on-screen controls bound to these operations pick the
// platform's quality level.

#include "platform/core/engine.h"

namespace game {

class PauseGrafics : public platform::Component {
public:
  static constexpr const char* kTypeName = "PauseGrafics";
  static void reflect(platform::TypeBuilder<PauseGrafics>& t);

  void low();     // level 0
  void medium();  // level 2
  void higt();    // level 4
  void Ultra();   // level 5
};

}  // namespace game
