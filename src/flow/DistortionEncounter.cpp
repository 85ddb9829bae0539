/*
 * Gives the distortion encounters their shared tools: finding the filter, measuring the distance
 * to the player and switching the filter. The filter is looked up on every call, not cached, so a
 * changed PlayerCamera takes effect at once.
 */
#include "flow/DistortionEncounter.h"

#include "flow/switching.h"
#include "platform/packages/camera_filters.h"
#include "platform/render/camera.h"

namespace game {

void DistortionEncounter::reflect(platform::TypeBuilder<DistortionEncounter>& t) {
  t.field("player", &DistortionEncounter::player);
  t.field("PlayerCamera", &DistortionEncounter::PlayerCamera);
  t.state("ScriptOn", &DistortionEncounter::ScriptOn);
}

platform::Component* DistortionEncounter::filter() const {
  platform::Camera* cam = PlayerCamera.get();
  return cam ? cam->object().getComponent<platform::ChromaticDistortion>() : nullptr;
}

bool DistortionEncounter::filterOn() const {
  platform::Component* f = filter();
  return f && f->enabled();
}

std::optional<float> DistortionEncounter::playerDistance() const {
  platform::SceneObject* p = player.get();
  // The distance does not need the camera; testing it here lets one empty result cover both unset
  // references.
  if (!p || !PlayerCamera) return std::nullopt;
  return glm::distance(object().position(), p->position());
}

void DistortionEncounter::setFilter(bool on) { setEnabledIfAny(filter(), on); }

}  // namespace game
