#pragma once
// A button of the rig's touch layout (a TouchPad on its own object, placed by a TouchLayout):
// pressing it jumps, as the Jump key does, or reloads the weapon in hand, as the reload key
// does. The reload button is in use only while a weapon is held. Put it before the
// TouchLayout: it tells the layout whether the button is in use before the layout shows it.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace game {

enum class TouchButtonAction { Jump, Reload };
std::vector<std::pair<std::string, TouchButtonAction>> enumValues(TouchButtonAction*);

class TouchButton : public platform::Component {
public:
  static constexpr const char* kTypeName = "TouchButton";
  static void reflect(platform::TypeBuilder<TouchButton>& t);

  TouchButtonAction action = TouchButtonAction::Jump;

  void start() override;
  void everyFrame() override;

  // Whether the button has something to do now (for Reload: a weapon is held).
  bool useful() const;
  int presses() const { return presses_; }  // acted on, this run

private:
  void tellLayout();
  platform::SceneObject& rig() const;  // the top of the hierarchy the button sits in
  bool wasPressed_ = false;
  int presses_ = 0;
};

}  // namespace game
