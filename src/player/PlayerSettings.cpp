#include "player/PlayerSettings.h"

#include "platform/audio/audio.h"
#include "platform/packages/first_person.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "player/settings_keys.h"

namespace game {

void PlayerSettings::reflect(platform::TypeBuilder<PlayerSettings>& t) {
  t.state("bobAmplitudes", &PlayerSettings::bobAmplitudes_);
}

void PlayerSettings::start() {
  bobAmplitudes_.clear();
  for (platform::FirstPersonCamera* head : object().getComponentsInChildren<platform::FirstPersonCamera>())
    bobAmplitudes_.push_back(head->bobAmplitude);
  everyFrame();
}

void PlayerSettings::everyFrame() {
  platform::Prefs& prefs = engine().prefs();
  if (prefs.hasKey(settings::kFieldOfView.key)) {
    const float fov = float(settings::read(prefs, settings::kFieldOfView));
    for (platform::Camera* camera : object().getComponentsInChildren<platform::Camera>()) camera->fieldOfView = fov;
  }
  const bool bob = settings::read(prefs, settings::kHeadBob) != 0;
  auto heads = object().getComponentsInChildren<platform::FirstPersonCamera>();
  for (size_t i = 0; i < heads.size() && i < bobAmplitudes_.size(); ++i)
    heads[i]->bobAmplitude = bob ? bobAmplitudes_[i] : 0.0f;
}

COGMARCH_REGISTER(game::PlayerSettings)

// Brightness is a percentage of gamma 1 for the picture the window presents, in every scene.
float brightnessGamma(platform::Engine& engine) {
  return float(settings::read(engine.prefs(), settings::kBrightness)) / 100.0f;
}
[[maybe_unused]] static const bool brightnessBound =
    (platform::Renderer::setPresentGammaSource(&brightnessGamma), true);

namespace {
float appliedMaster = -1;  // the listener volume last set here
}

void applyVolumeSettings(platform::Engine& engine) {
  platform::Prefs& prefs = engine.prefs();
  // A level exit or a death fades the listener to silence; the setting only scales full sound.
  const float master = float(settings::read(prefs, settings::kMasterVolume)) / 100.0f;
  const float now = platform::Audio::listenerVolume();
  if (now == 1.0f || now == appliedMaster) {
    platform::Audio::setListenerVolume(master);
    appliedMaster = master;
  }
  // The groups answer to the player alone; fades work on the listener volume above.
  platform::Audio::setGroupVolume(platform::AudioGroup::Effects, float(settings::read(prefs, settings::kEffectsVolume)) / 100.0f);
  platform::Audio::setGroupVolume(platform::AudioGroup::Ambience,
                                  float(settings::read(prefs, settings::kAmbienceVolume)) / 100.0f);
}
[[maybe_unused]] static const bool volumesBound = (platform::Audio::setVolumeSettings(&applyVolumeSettings), true);

}  // namespace game
