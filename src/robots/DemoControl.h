#pragma once
// The pause menu of the robot levels: a corner icon that freezes game time and opens a
// small menu (resume, full screen, sound, restart, quit). The sound switch is saved under
// "Play audio" and the global volume follows it from the start of every level.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/texture.h"

namespace game {

class DemoControl : public platform::Component {
public:
  static constexpr const char* kTypeName = "DemoControl";
  static void reflect(platform::TypeBuilder<DemoControl>& t);

  static constexpr float cornerTextureSize = 48;
  static constexpr float menuWidth = 200, menuHeight = 241, menuHeaderHeight = 26;
  static constexpr float buttonWidth = 175, buttonHeight = 30;
  static constexpr const char* kAudioKey = "Play audio";

  std::shared_ptr<platform::Texture> pauseIcon, menuBackground, resumeButton, restartButton, fullscreenButton,
      muteButton, quitButton;

  // Backed by the stored "Play audio" (absent reads as on).
  bool AudioEnabled() const;
  void setAudioEnabled(bool on);

  void start() override;
  void everyFrame() override;
  void onGuiPass() override;

  void FlipFullscreen();
  void FlipMute() { setAudioEnabled(!AudioEnabled()); }
  void FlipPause();
  void UpdateAudio();
  // Leaves for the first scene of the build order, unpaused, without the pause menu.
  static void Restart(platform::Engine& engine);
  void RestartGame() { Restart(engine()); }

private:
  void quit();
  void applyVolume(bool on);
  bool menuButton(const std::shared_ptr<platform::Texture>& picture, const char* english, const char* russian);

  bool fullScreenAvailable = false;
  bool quitEnabled = true;
  bool directKeyQuit = true;
  float appliedVolume = 1;  // the global volume this menu set last (the store decides each time)
};

}  // namespace game
