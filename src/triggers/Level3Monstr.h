#pragma once
// A monster and its light, hidden from the start, appear the moment the player walks in; the
// trigger itself goes a second later.

#include "triggers/OneShotSwitch.h"

namespace game {

class Level3Monstr : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "Level3Monstr";
  static void reflect(platform::TypeBuilder<Level3Monstr>& t);

  Level3Monstr();

  static constexpr double kLinger = 1.0;  // seconds the trigger outlives the appearance

  platform::ObjectRef monstr;
  platform::ObjectRef svet;
};

}  // namespace game
