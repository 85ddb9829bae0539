/*
 * Answers the rig's event handler on whether a reload may start and how long it takes, and carries
 * out its start and end. The names bound in reflect() connect these methods to the handler, so
 * they must match its event names. Weapon figures are read through PlayerEvents and not from the
 * weapon itself; without a handler a reload is refused, and start and stop do nothing.
 */
#include "player/WeaponReloader.h"

#include <limits>
#include <string>

#include "platform/animation/animation.h"
#include "player/warn_once.h"

namespace game {

using platform::PlayerEvents;

void WeaponReloader::reflect(platform::TypeBuilder<WeaponReloader>& t) {
  t.base<platform::RigListener>();
  t.field("SoundReload", &WeaponReloader::SoundReload);
  t.field("AnimationReload", &WeaponReloader::AnimationReload);
  t.field("ReloadDuration", &WeaponReloader::ReloadDuration);
  t.message("OnStart_Reload", &WeaponReloader::OnStart_Reload);
  t.message("OnStop_Reload", &WeaponReloader::OnStop_Reload);
  platform::ListenerAnswers<WeaponReloader>()
      .answer("CanStart_Reload", &WeaponReloader::CanStart_Reload)
      .answer(std::string("OnValue_") + PlayerEvents::kCurrentWeaponReloadDuration,
              &WeaponReloader::OnValue_CurrentWeaponReloadDuration);
}

void WeaponReloader::onCreate() {
  RigListener::onCreate();
  m_Audio = getComponent<platform::AudioSource>();
  m_SimpleInventory = object().root().getComponent<platform::SimpleInventory>();
}

void WeaponReloader::start() {
  m_Weapon = getComponent<platform::FirstPersonWeapon>();
  if (!events()) warnOnce(*this, warnedNoHandler_, "The weapon reloader finds no player event handler on its rig: ");
}

bool WeaponReloader::CanStart_Reload() {
  PlayerEvents* player = events();
  if (!player || !player->value(PlayerEvents::kCurrentWeaponWielded, false)) return false;
  // The clip is paid for now, when the reload is allowed, not when it is done.
  if (m_SimpleInventory) return player->attempt(PlayerEvents::kRemoveClip);
  const int maxAmmo = player->value(PlayerEvents::kCurrentWeaponMaxAmmoCount, 0);
  // A maximum of 0 skips the test for a full weapon. Otherwise 30 of 30 rounds refuses, while 12
  // of 30 goes on to need at least one clip.
  if (maxAmmo != 0 && player->value(PlayerEvents::kCurrentWeaponAmmoCount, 0) == maxAmmo) return false;
  return player->value(PlayerEvents::kCurrentWeaponClipCount, 0) > 0;
}

void WeaponReloader::OnStart_Reload() {
  PlayerEvents* player = events();
  if (!player) return;
  float duration = player->value(PlayerEvents::kCurrentWeaponReloadDuration, 0.0f);
  // Only exactly 0 takes the animation's length: a duration of 0 with a 2.2 second clip lasts 2.2
  // seconds. A negative duration goes straight to the tiny minimum below, even with a clip.
  if (duration == 0 && AnimationReload) duration = AnimationReload->length();
  // With neither a duration nor a clip the reload would never end and the weapon would
  // never fire again: it ends at the handler's next look instead.
  if (duration <= 0) duration = std::numeric_limits<float>::min();
  player->activity(PlayerEvents::kReload).setAutoDuration(duration);
  if (AnimationReload) {
    if (auto* model = object().getComponentInChildren<platform::Animation>()) {
      // crossFade() finds the clip by name, so the model must hold it first; the test keeps later
      // reloads from adding it again.
      if (!model->getClip(AnimationReload->name())) model->addClip(AnimationReload);
      model->crossFade(AnimationReload->name());
    }
  }
  if (platform::AudioSource* audio = m_Audio.get()) {
    // The sound slows with the game: at timeScale 0.5 it plays at half pitch.
    audio->setPitch(engine().time().timeScale);
    if (SoundReload) audio->playOneShot(SoundReload);
  }
}

void WeaponReloader::OnStop_Reload() {
  PlayerEvents* player = events();
  if (!player) return;
  const std::string name = player->value(PlayerEvents::kCurrentWeaponName, std::string());
  // Ammunition is added before the refill is attempted. An empty weapon name skips the adding but
  // not the refill, and neither result is checked.
  if (!name.empty()) player->attempt(PlayerEvents::kAddAmmo, name);
  player->attempt(PlayerEvents::kRefillCurrentWeapon);
}

}  // namespace game

COGMARCH_REGISTER(game::WeaponReloader)
