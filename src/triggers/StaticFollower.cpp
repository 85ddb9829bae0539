/*
 * Holds an object at a world-space offset from its target, measured once at creation and reapplied
 * after each frame.
 */
#include "triggers/StaticFollower.h"

namespace game {

void StaticFollower::reflect(platform::TypeBuilder<StaticFollower>& t) {
  t.field("target", &StaticFollower::target);
  t.state("relativePos", &StaticFollower::relativePos);
}

void StaticFollower::onCreate() {
  // With the object at x = 3 and the target at x = 1 the offset is 2, so a target at 5 puts the
  // object at 7.
  if (target) relativePos = object().position() - target->position();
}

void StaticFollower::afterFrame() {
  if (target) object().setPosition(target->position() + relativePos);
}

}  // namespace game

COGMARCH_REGISTER(game::StaticFollower)
