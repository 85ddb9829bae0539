/*
 * Publishes four operations as messages that on-screen controls can call by name, each passing a
 * fixed number to the shared quality-level function. Levels 1 and 3 have no operation here.
 */
#include "flow/PauseGrafics.h"

#include "flow/QualityLevelButton.h"

namespace game {

void PauseGrafics::reflect(platform::TypeBuilder<PauseGrafics>& t) {
  t.message("low", &PauseGrafics::low);
  t.message("medium", &PauseGrafics::medium);
  t.message("higt", &PauseGrafics::higt);
  t.message("Ultra", &PauseGrafics::Ultra);
}

void PauseGrafics::low() { setPlatformQualityLevel(engine(), 0); }
void PauseGrafics::medium() { setPlatformQualityLevel(engine(), 2); }
void PauseGrafics::higt() { setPlatformQualityLevel(engine(), 4); }
void PauseGrafics::Ultra() { setPlatformQualityLevel(engine(), 5); }

}  // namespace game

COGMARCH_REGISTER(game::PauseGrafics)
