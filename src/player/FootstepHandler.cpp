/*
 * Remembers the material of the latest contact and, when asked for a step, plays a clip that suits
 * it. onContactBegin stores the material; OnFootstep passes it to the MaterialImpactManager getter
 * for the chosen foot type, then varies pitch and volume at random.
 */
#include "player/FootstepHandler.h"

#include "player/MaterialImpactManager.h"
#include "player/warn_once.h"

namespace game {

std::vector<std::pair<std::string, FootType>> enumValues(FootType*) {
  return {{"Player", FootType::Player}, {"Mech", FootType::Mech}, {"Spider", FootType::Spider}};
}

void FootstepHandler::reflect(platform::TypeBuilder<FootstepHandler>& t) {
  t.field("audioSource", &FootstepHandler::audioSource);
  t.field("footType", &FootstepHandler::footType);
  t.state("physicMaterial", &FootstepHandler::physicMaterial);
  t.message("OnFootstep", &FootstepHandler::OnFootstep);
}

void FootstepHandler::onContactBegin(const platform::Collision& c) {
  // A contact without a collider clears the material, so the next step uses the manager's default
  // record.
  physicMaterial = c.collider ? c.collider->sharedMaterial() : nullptr;
}

void FootstepHandler::OnFootstep() {
  platform::AudioSource* source = audioSource.get();
  if (!source) return warnOnce(*this, warnedNoSource_, "The footsteps have no audio source to play on: ");
  if (!source->enabled()) return;
  // Only a warning, unlike the missing source above: the getters return null without a manager,
  // and the step then stays silent.
  if (!MaterialImpactManager::instance())
    warnOnce(*this, warnedNoTable_, "The footsteps find no MaterialImpactManager in the scene: ");
  std::shared_ptr<platform::AudioClip> clip;
  switch (footType) {
    case FootType::Player:
      clip = MaterialImpactManager::GetPlayerFootstepSound(engine(), physicMaterial);
      break;
    case FootType::Mech:
      clip = MaterialImpactManager::GetMechFootstepSound(engine(), physicMaterial);
      break;
    case FootType::Spider:
      clip = MaterialImpactManager::GetSpiderFootstepSound(engine(), physicMaterial);
      break;
  }
  platform::Random& random = engine().random();
  // The pitch belongs to the source and is set even when no clip was drawn; the volume goes with
  // the single shot.
  source->setPitch(random.range(kMinPitch, kMaxPitch));
  if (clip) source->playOneShot(std::move(clip), random.range(kMinVolume, kMaxVolume));
}

}  // namespace game

COGMARCH_REGISTER(game::FootstepHandler)
