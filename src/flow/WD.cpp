#include "flow/WD.h"

#include "flow/progress_keys.h"
#include "flow/switching.h"

namespace game {

void WD::firstStep() { writeKey(*this, keys::kNewGlavaII, 1); }

COGMARCH_REGISTER(game::WD)

}  // namespace game
