#pragma once
// Lays out the points of its line renderer as a rainbow arch (or a rising curve) on request.

#include "platform/core/engine.h"

namespace game {

class GenerateRainbow : public platform::Component {
public:
  static constexpr const char* kTypeName = "GenerateRainbow";
  static void reflect(platform::TypeBuilder<GenerateRainbow>& t);
  int segments = 0;
  float zSpacing = 0.0f;
  float ySpacing = 0.0f;
  bool curveTypeA = false;
  float i = 0.0f;  // the point being laid out
  void New();
};

}  // namespace game
