/*
 * Adds up frame times until LifeTime is passed, then releases the monster and removes the spawner.
 */
#include "triggers/DelayedMonster.h"

#include "triggers/switch_objects.h"

namespace game {

void DelayedMonster::reflect(platform::TypeBuilder<DelayedMonster>& t) {
  t.field("LifeTime", &DelayedMonster::LifeTime);
  t.state("RespawnTime", &DelayedMonster::RespawnTime);
  t.field("monstr", &DelayedMonster::monstr);
}

void DelayedMonster::onCreate() {
  if (hideAtCreation_) triggers::switchOff(monstr);
}

void DelayedMonster::everyFrame() {
  RespawnTime += engine().time().deltaTime;
  // The sum must exceed LifeTime: with 5.1 and frames of 0.25 seconds, the release comes at 5.25.
  if (RespawnTime > LifeTime) {
    triggers::switchOn(monstr);
    engine().destroy(&object());
  }
}

}  // namespace game
