#pragma once
// The pause menu of a level: Escape, P, the game controller's start button or a phone's
// Back gesture open and close it, and the game pauses by itself when the window loses the
// focus or the application is sent to the background. While open, game time stands still
// and the cursor is free; buttons Resume, Settings and Main menu, in the chosen language.
// While the level runs the cursor is captured, so the pointer turns the view.

#include "flow/settings_menu.h"
#include "platform/core/engine.h"

namespace game {

class PauseMenu : public platform::Component {
public:
  static constexpr const char* kTypeName = "PauseMenu";
  static void reflect(platform::TypeBuilder<PauseMenu>& t);

  std::string mainMenuScene = "MainMenu";
  bool captureCursor = true;  // off for scenes that want the free pointer (touch layouts)

  bool isPaused() const { return paused_; }
  void pause();
  void resume();
  void openSettings();  // the settings page of the open menu, as its button does

  void start() override;
  void everyFrame() override;
  void onGuiPass() override;
  void onAppPause(bool paused) override;
  void onAppFocus(bool focused) override;
  void onDestroy() override;

private:
  void lockCursor(bool on);

  bool paused_ = false;
  bool settingsOpen_ = false;
  float timeScaleBefore_ = 1;
  MenuFocus focus_;
  int side_ = 0;
  bool confirm_ = false;
  bool toggleRequested_ = false;
};

// The settings page on its own, for the options scene; Back loads `backScene`.
class SettingsPanel : public platform::Component {
public:
  static constexpr const char* kTypeName = "SettingsPanel";
  static void reflect(platform::TypeBuilder<SettingsPanel>& t);
  std::string backScene = "MainMenu";
  float top = 60;  // GUI pixels from the top, without `below`
  // The page sits below `below` and above `above` (objects with a collider or a renderer,
  // where they show at the screen's shape); unset: from `top` to the screen's bottom.
  platform::ObjectRef below;
  platform::ObjectRef above;
  bool showBack = true;  // off where the scene has a Back button of its own

  // The keys' focus: the panel has it at start; moving up past the first row or down past
  // the last hands it to the scene's MenuScreen (its buttons above and below the panel),
  // which hands it back when its focus comes onto the panel.
  bool hasKeys() const { return hasKeys_; }
  void takeKeys(bool fromAbove);
  const platform::Rect& area() const { return area_; }  // where the rows were last drawn (GUI pixels)

  void everyFrame() override;
  void onGuiPass() override;

private:
  MenuFocus focus_;
  int side_ = 0;
  bool confirm_ = false;
  bool hasKeys_ = true;
  int64_t keysTakenAt_ = -1;  // frame: the press that brought the focus here is not used again
  platform::Rect area_;
};

}  // namespace game
