#pragma once
// A menu of 3D buttons (objects with a collider and a button component) seen through the
// scene's main camera. It keeps the whole menu in view at any screen shape: when the screen
// is narrower (or taller) than the menu was laid out for, the camera's view widens just
// enough that every button and label stays whole; a screen that already shows it all
// keeps the camera's own view. It frames the button under the pointer (hover), the one
// held down (pressed) and the focused one, and lets the keys or a game controller move
// the focus: the d-pad, the left stick or the arrow keys go to the nearest button in that
// direction, pad a or return press it as a tap would (down, then up and click when let
// go), and pad b, backspace or the phone's Back gesture press `backButton`. A focus move
// or a hover onto another button plays "menu_move", every press "menu_press".

#include <memory>
#include <optional>
#include <vector>

#include "flow/settings_menu.h"
#include "platform/core/engine.h"

namespace platform {
class AudioClip;
class Camera;
}

namespace game {

class MenuScreen : public platform::Component {
public:
  static constexpr const char* kTypeName = "MenuScreen";
  static void reflect(platform::TypeBuilder<MenuScreen>& t);

  platform::ObjectRef backButton;  // pressed by pad b / backspace / Back; unset: none
  float margin = 0.03f;            // of the view kept clear on each side
  // Off where another part of the scene takes the keys' focus (the options' settings page):
  // the menu then only frames what the pointer does, and Back still goes back.
  bool keyFocus = true;

  // The buttons in focus order (top to bottom, then left to right on screen).
  const std::vector<platform::ObjectRef>& buttons() const { return buttons_; }
  platform::ObjectRef focused() const;
  bool focusShown() const { return focusShown_; }

  // The keys' focus back from a settings page drawn between the buttons: onto the button
  // nearest the page's edge at `edgeY` (GUI pixels) on the side `direction` points to
  // (-1 above, +1 below).
  void takeKeys(float edgeY, int direction);

  void start() override;
  void everyFrame() override;
  void onGuiPass() override;

private:
  void collectButtons();
  void fitView(platform::Camera& camera);
  void moveFocus(int dx, int dy);
  void press(platform::ObjectRef target);
  void playSound(const std::shared_ptr<platform::AudioClip>& clip);

  std::optional<platform::Vec2> guiCentre(const platform::ObjectRef& o) const;

  float designFieldOfView_ = 0;  // the camera's own, from the scene
  bool keysLent_ = false;        // a settings page of the scene has the keys' focus
  int64_t keysTakenAt_ = -1;     // frame the focus came back: its press is not used again
  std::vector<platform::ObjectRef> buttons_;
  int focus_ = 0;
  bool focusShown_ = false;
  platform::ObjectRef padPressed_;  // pressed by the confirm key, released when it lifts
  platform::ObjectRef lastHovered_;
  MenuFocus keys_;
  std::shared_ptr<platform::AudioClip> moveSound_, pressSound_;
};

}  // namespace game
