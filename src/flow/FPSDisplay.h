#pragma once
// A frame-time readout in the top left corner: milliseconds per frame and frames per
// second, smoothed so the numbers can be read.

#include <string>

#include "platform/core/engine.h"

namespace game {

class FPSDisplay : public platform::Component {
public:
  static constexpr const char* kTypeName = "FPSDisplay";
  static void reflect(platform::TypeBuilder<FPSDisplay>& t);

  void everyFrame() override;
  void onGuiPass() override;

  float smoothedFrameTime() const { return deltaTime; }  // seconds
  // "16.7 ms (60 fps)" for a frame time of `seconds`.
  static std::string label(float seconds);

private:
  float deltaTime = 0;  // smoothed frame time, seconds
};

}  // namespace game
