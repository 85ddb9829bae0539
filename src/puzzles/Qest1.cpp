/*
 * Switches a template on and spawns a copy of it on each "Qest" message.
 */
#include "puzzles/Qest1.h"

#include "puzzles/door_artefact_switches.h"

namespace game {

void Qest1::reflect(platform::TypeBuilder<Qest1>& t) {
  t.field("template", &Qest1::template_);
  t.message("Qest", &Qest1::Qest);
}

void Qest1::Qest() {
  // Comes before the copy, so the original is on when it is copied; an unset template spawns
  // nothing.
  puzzles::switchOn(template_);
  if (platform::SceneObject* original = template_.get())
    engine().spawn(*original, object().position(), object().rotation());
}

}  // namespace game

COGMARCH_REGISTER(game::Qest1)
