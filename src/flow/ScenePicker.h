#pragma once
// A tool for stepping through every scene of a build: a "Next Scene" button that loads
// build index 1, 2, ... 8 and then 0, where the picker removes itself. It survives scene
// loads and counts its own clicks; it never asks which scene is current.

#include "platform/core/engine.h"
#include "platform/device/screen_space.h"

namespace game {

class ScenePicker : public platform::Component {
public:
  static constexpr const char* kTypeName = "ScenePicker";
  static void reflect(platform::TypeBuilder<ScenePicker>& t);

  static constexpr int kLastScene = 8;  // the highest build index it steps to

  void onCreate() override;
  void onGuiPass() override;
  // What a click on the button does.
  void next();
  // The button's rectangle in GUI pixels for a screen `screenWidth` wide.
  static platform::Rect buttonRect(int screenWidth);
  int currentScene() const { return currentScene_; }

private:
  int currentScene_ = 0;  // the build index loaded last
};

}  // namespace game
