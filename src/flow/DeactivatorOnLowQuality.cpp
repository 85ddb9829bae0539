/*
 * Makes a single quality decision at start, then has no further work to do.
 */
#include "flow/DeactivatorOnLowQuality.h"

namespace game {

void DeactivatorOnLowQuality::reflect(platform::TypeBuilder<DeactivatorOnLowQuality>& t) {
  t.field("qualityThreshhold", &DeactivatorOnLowQuality::qualityThreshhold);
}

void DeactivatorOnLowQuality::start() {
  // Relies on the Quality values rising with quality; a step equal to the threshold leaves the
  // object on.
  if (static_cast<int>(QualityManager::quality) < static_cast<int>(qualityThreshhold)) object().setActive(false);
  setEnabled(false);
}

}  // namespace game

COGMARCH_REGISTER(game::DeactivatorOnLowQuality)
