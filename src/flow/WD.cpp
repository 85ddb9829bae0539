#include "flow/WD.h"

#include "flow/progress_keys.h"
#include "flow/switching.h"

namespace game {

void WD::firstStep() {
  // A run starts on every frame the player is in range and each writes first: a key that
  // already holds 1 is left alone rather than written to the disk again every frame.
  if (readKey(*this, keys::kNewGlavaII) != 1) writeKey(*this, keys::kNewGlavaII, 1);
}

COGMARCH_REGISTER(game::WD)

}  // namespace game
