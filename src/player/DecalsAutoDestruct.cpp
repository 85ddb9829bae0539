/*
 * Schedules the object's removal once, in start, so destructionTime has to be set before then.
 */
#include "player/DecalsAutoDestruct.h"

namespace game {

void DecalsAutoDestruct::reflect(platform::TypeBuilder<DecalsAutoDestruct>& t) {
  t.field("destructionTime", &DecalsAutoDestruct::destructionTime);
}

void DecalsAutoDestruct::start() { engine().destroy(&object(), destructionTime); }

COGMARCH_REGISTER(game::DecalsAutoDestruct)

}  // namespace game
