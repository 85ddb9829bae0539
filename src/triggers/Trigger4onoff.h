#pragma once
// The "screen" body arrives: the next stage on, the monsters off, one sound swapped for another; then it switches itself off.

#include "triggers/OneShotSwitch.h"

namespace game {

class Trigger4onoff : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "Trigger4onoff";
  static void reflect(platform::TypeBuilder<Trigger4onoff>& t);

  Trigger4onoff();

  platform::ObjectRef onl;
  platform::ObjectRef offl;
  platform::ObjectRef monstroff;
  platform::ObjectRef monstroff1;
  platform::ObjectRef nextlevel;
  platform::ObjectRef saundon;
  platform::ObjectRef saundoff;
};

}  // namespace game
