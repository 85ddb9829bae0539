/*
 * Sets up OneShotSwitch for "screen" with one mixed list: onl, nextlevel and saundon go on, while
 * offl, both monstroff references and saundoff go off. The trigger is then switched off and stays
 * in the scene.
 */
#include "triggers/Trigger4onoff.h"

namespace game {

void Trigger4onoff::reflect(platform::TypeBuilder<Trigger4onoff>& t) {
  t.base<OneShotSwitch>();
  t.field("onl", &Trigger4onoff::onl);
  t.field("offl", &Trigger4onoff::offl);
  t.field("monstroff", &Trigger4onoff::monstroff);
  t.field("monstroff1", &Trigger4onoff::monstroff1);
  t.field("nextlevel", &Trigger4onoff::nextlevel);
  t.field("saundon", &Trigger4onoff::saundon);
  t.field("saundoff", &Trigger4onoff::saundoff);
}

// The empty second argument means nothing is switched beforehand, so the objects' state before the
// entry is whatever the scene gave them.
Trigger4onoff::Trigger4onoff()
    : OneShotSwitch("screen", {},
                    {{&onl, true},
                     {&nextlevel, true},
                     {&offl, false},
                     {&monstroff, false},
                     {&monstroff1, false},
                     {&saundon, true},
                     {&saundoff, false}},
                    Then::SwitchOffSelf) {}

}  // namespace game

COGMARCH_REGISTER(game::Trigger4onoff)
