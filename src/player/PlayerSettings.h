#pragma once
// Applies the player's settings (settings_keys.h) to the rig it sits on, every frame, so a
// change in the pause menu shows at once: the field of view of the rig's cameras (when the
// key is stored; otherwise each camera keeps its own), the head bob, the master volume as the
// listener volume while no fade has taken the sound down, and the effects and ambience
// volumes as the volumes of those audio groups. The brightness is not the rig's: it is the
// gamma the renderer asks for in every scene (brightnessGamma).

#include <vector>

#include "platform/core/engine.h"

namespace game {

// opt.brightness as the gamma the window presents the picture with (100 percent: 1); the
// renderer's source of the present gamma in every engine.
float brightnessGamma(platform::Engine& engine);

class PlayerSettings : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlayerSettings";
  static void reflect(platform::TypeBuilder<PlayerSettings>& t);

  void start() override;
  void everyFrame() override;

private:
  std::vector<float> bobAmplitudes_;  // the rig's own, per FirstPersonCamera, for head bob on
  float appliedVolume_ = -1;          // the listener volume last set here
};

}  // namespace game
