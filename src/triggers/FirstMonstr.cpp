/*
 * Describes a one-shot switch as a table in its constructor; the base does the detecting,
 * switching and removal.
 */
#include "triggers/FirstMonstr.h"

namespace game {

void FirstMonstr::reflect(platform::TypeBuilder<FirstMonstr>& t) {
  t.base<OneShotSwitch>();
  t.field("monster", &FirstMonstr::monster);
  t.field("cub", &FirstMonstr::cub);
  t.field("cub1", &FirstMonstr::cub1);
  t.field("cub2", &FirstMonstr::cub2);
}

// The list holds addresses of this object's own fields, so refs filled in after construction are
// still seen at firing.
FirstMonstr::FirstMonstr()
    : OneShotSwitch("Player", {}, {{&monster, true}, {&cub, true}, {&cub1, true}, {&cub2, false}}, Then::DestroySelf,
                    {.reportsUnsetTargets = true}) {}

}  // namespace game

COGMARCH_REGISTER(game::FirstMonstr)
