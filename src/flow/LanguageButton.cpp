/*
 * Stores the language on press and then changes scene, as set by the derived button's constructor.
 */
#include "flow/LanguageButton.h"

#include "flow/progress_keys.h"
#include "flow/switching.h"
#include "platform/scene/scene_store.h"

namespace game {

void LanguageButton::onPointerDown() {
  // The keys are written before the load is requested, so the target scene can start with the new
  // choice.
  writeKey(*this, keys::kNewLengiu, language_);
  if (marksFirstStart_) writeKey(*this, keys::kNewStart, 1);
  engine().scenes().load(target_);
}

}  // namespace game
