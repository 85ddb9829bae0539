#pragma once
// Reloading the rig's weapon: on the weapon's object, a listener of the rig's event handler
// that decides whether the Reload activity may start, plays the reload clip and sound when
// it does, says how long it lasts, and at its end moves ammunition into the weapon. The
// ammunition itself stays with the rig's weapon and inventory.

#include <memory>

#include "platform/animation/clip.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/packages/first_person.h"

namespace game {

class WeaponReloader : public platform::RigListener {
public:
  static constexpr const char* kTypeName = "WeaponReloader";
  static void reflect(platform::TypeBuilder<WeaponReloader>& t);

  std::shared_ptr<platform::AudioClip> SoundReload;
  std::shared_ptr<platform::AnimationClip> AnimationReload;
  float ReloadDuration = 1;  // seconds, as answered for the current weapon

  bool CanStart_Reload();
  void OnStart_Reload();
  void OnStop_Reload();
  float OnValue_CurrentWeaponReloadDuration() const { return ReloadDuration; }

  void onCreate() override;
  void start() override;

private:
  platform::Ref<platform::FirstPersonWeapon> m_Weapon;
  platform::Ref<platform::AudioSource> m_Audio;
  platform::Ref<platform::SimpleInventory> m_SimpleInventory;
  bool warnedNoHandler_ = false;
};

}  // namespace game
