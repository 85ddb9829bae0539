#pragma once
// Applies the player's settings (settings_keys.h) to the rig it sits on, every frame, so a
// change in the pause menu shows at once: the field of view of the rig's cameras (when the
// key is stored; otherwise each camera keeps its own) and the head bob. Brightness and the
// volumes are not the rig's: the renderer and the audio module ask for them in every scene
// (brightnessGamma, applyVolumeSettings), menus and loading screens included.

#include <vector>

#include "platform/core/engine.h"

namespace game {

// opt.brightness as the gamma the window presents the picture with (100 percent: 1); the
// renderer's source of the present gamma in every engine.
float brightnessGamma(platform::Engine& engine);
// The master, effects and ambience volumes, applied at the start of every frame in every
// scene (the audio module asks for it).
void applyVolumeSettings(platform::Engine& engine);

class PlayerSettings : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlayerSettings";
  static void reflect(platform::TypeBuilder<PlayerSettings>& t);

  void start() override;
  void everyFrame() override;

private:
  std::vector<float> bobAmplitudes_;  // the rig's own, per FirstPersonCamera, for head bob on
};

}  // namespace game
