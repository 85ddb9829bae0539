/*
 * Sets a label's visibility once, from a saved number: only 1 shows it, and an unset key reads as
 * 0.
 */
#include "puzzles/CodeONOF.h"

#include "flow/progress_keys.h"
#include "platform/prefs/prefs.h"

namespace game {

void CodeONOF::start() {
  const int known = engine().prefs().getInt(keys::kCodeON, 0);
  if (platform::SceneObject* label = engine().find(kLabelName)) label->setActive(known == 1);
}

}  // namespace game

COGMARCH_REGISTER(game::CodeONOF)
