/*
 * Hurts bodies on entry and on each stay callback through one shared path, hurt(), which filters
 * by layer, picks the amount, plays a sound and sends the message. The audio source is optional:
 * without it or without clips, the damage still goes out.
 */
#include "triggers/Trigger_Damage.h"

#include "platform/physics/physics.h"

namespace game {

void Trigger_Damage::reflect(platform::TypeBuilder<Trigger_Damage>& t) {
  t.field("DamageHigh", &Trigger_Damage::DamageHigh);
  t.field("DamageLow", &Trigger_Damage::DamageLow);
  t.state("Damage", &Trigger_Damage::Damage);
  t.field("DamageMethodName", &Trigger_Damage::DamageMethodName);
  t.field("VaryDamage", &Trigger_Damage::VaryDamage);
  t.state("m_Audio", &Trigger_Damage::m_Audio);
  t.field("m_DamageSounds", &Trigger_Damage::m_DamageSounds);
  t.field("SoundDamagePitch", &Trigger_Damage::SoundDamagePitch);
  t.field("ignoreMask", &Trigger_Damage::ignoreMask);
}

void Trigger_Damage::start() { m_Audio = getComponent<platform::AudioSource>(); }

void Trigger_Damage::onVolumeEnter(platform::Collider& other) { hurt(other); }
void Trigger_Damage::onVolumeStay(platform::Collider& other) { hurt(other); }

void Trigger_Damage::hurt(platform::Collider& other) {
  platform::SceneObject& body = other.object();
  const int layer = body.layer();
  // The range check keeps the shift defined. A body on layer 3 tests bit 8 of the mask.
  if (layer >= 0 && layer < 32 && (ignoreMask & (1u << layer))) return;

  platform::Random& random = engine().random();
  Damage = VaryDamage ? random.range(DamageLow, DamageHigh) : DamageHigh;

  if (!m_DamageSounds.empty() && m_Audio) {
    // At a time scale of 0.5 the default bounds give pitches from 0.5 to 0.75.
    m_Audio->setPitch(random.range(SoundDamagePitch.x, SoundDamagePitch.y) * engine().time().timeScale);
    // The upper bound has to be exclusive: three sounds need an index from 0 to 2.
    const int index = random.range(0, static_cast<int>(m_DamageSounds.size()));
    m_Audio->playOneShot(m_DamageSounds[static_cast<size_t>(index)]);
  }

  body.sendMessage(DamageMethodName, Damage, false);
}

}  // namespace game

COGMARCH_REGISTER(game::Trigger_Damage)
