/*
 * Ties the wipe to start() alone, so having this component start in a scene is enough to trigger
 * it.
 */
#include "flow/DeleteAllPrefs.h"

#include "platform/prefs/prefs.h"

namespace game {

void DeleteAllPrefs::reflect(platform::TypeBuilder<DeleteAllPrefs>& t) { t.field("Attention", &DeleteAllPrefs::Attention); }

void DeleteAllPrefs::start() { engine().prefs().deleteAll(); }

COGMARCH_REGISTER(game::DeleteAllPrefs)

}  // namespace game
