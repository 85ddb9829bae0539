#pragma once
// Buttons that pick one of the platform's own graphics quality levels (0 cheapest .. 5
// richest) when tapped. They leave the game's quality step and the camera effects alone.

#include "platform/core/engine.h"

namespace game {

// Sets the platform quality level, when a renderer is installed.
void setPlatformQualityLevel(platform::Engine& engine, int level);

class QualityLevelButton : public platform::Component {
public:
  static constexpr const char* kTypeName = "QualityLevelButton";
  static void reflect(platform::TypeBuilder<QualityLevelButton>&) {}

  int level() const { return level_; }
  void onPointerUp() override;  // the tap is released

protected:
  explicit QualityLevelButton(int level) : level_(level) {}

private:
  int level_;
};

}  // namespace game
