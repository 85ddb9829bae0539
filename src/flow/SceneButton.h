#pragma once
// Menu buttons that always work: a tap on the button's collider loads their scene at once,
// either when the pointer goes down on it (pressed) or when a press that began on it ends
// (released). Repeated taps request the same load again.

#include <string>

#include "platform/core/engine.h"

namespace game {

enum class ButtonMoment { Pressed, Released };

class SceneButton : public platform::Component {
public:
  static constexpr const char* kTypeName = "SceneButton";
  static void reflect(platform::TypeBuilder<SceneButton>&) {}

  ButtonMoment moment() const { return moment_; }
  const std::string& target() const { return target_; }

  void onPointerDown() override;
  void onPointerUp() override;

protected:
  SceneButton(ButtonMoment moment, std::string target) : moment_(moment), target_(std::move(target)) {}

private:
  ButtonMoment moment_;
  std::string target_;
};

}  // namespace game
