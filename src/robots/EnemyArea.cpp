/*
 * Begins with its targets switched off, then lets the player's entry and exit start
 * activateAffected(), which takes the listed objects first and the children after them.
 */
#include "robots/EnemyArea.h"

#include "platform/physics/physics.h"

namespace game {

void EnemyArea::reflect(platform::TypeBuilder<EnemyArea>& t) { t.field("affected", &EnemyArea::affected); }

void EnemyArea::onCreate() { startRoutine(activateAffected(false), "ActivateAffected"); }

void EnemyArea::onVolumeEnter(platform::Collider& other) {
  if (other.object().compareTag("Player")) startRoutine(activateAffected(true), "ActivateAffected");
}

void EnemyArea::onVolumeLeave(platform::Collider& other) {
  // An area that is itself going away (the level closing) has nothing left to put to sleep.
  if (!object().activeInHierarchy()) return;
  if (other.object().compareTag("Player")) startRoutine(activateAffected(false), "ActivateAffected");
}

platform::Routine EnemyArea::activateAffected(bool on) {
  // Works on a copy because the routine spans many frames, in which the list or the children may
  // change. Objects that have gone are skipped without using up a frame.
  std::vector<platform::ObjectRef> targets = affected;
  for (platform::SceneObject* child : object().children()) targets.emplace_back(child);
  for (auto& ref : targets) {
    platform::SceneObject* o = ref.get();
    if (!o) continue;
    o->setActive(on);
    co_await platform::nextFrame();
  }
}

}  // namespace game

COGMARCH_REGISTER(game::EnemyArea)
