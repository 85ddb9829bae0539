#pragma once
// A glow that turns green once enough signals have arrived (a puzzle's progress lamp).

#include "platform/core/engine.h"

namespace game {

class GlowChange : public platform::Component {
public:
  static constexpr const char* kTypeName = "GlowChange";
  static void reflect(platform::TypeBuilder<GlowChange>& t);
  int signalsNeeded = 1;
  void OnSignal();
};

}  // namespace game
