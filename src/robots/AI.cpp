/*
 * Keeps two behaviours as opposites, one for patrol and one for attack, and swaps them on sight or
 * lost track. A body entering the volume must be the player and be in plain view before OnSpotted
 * is called, which then applies the area condition itself. The enabled state of the two components
 * is the robot's mode; no separate flag has to be kept in step with it.
 */
#include "robots/AI.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"

namespace game {

void AI::reflect(platform::TypeBuilder<AI>& t) {
  t.field("behaviourOnSpotted", &AI::behaviourOnSpotted);
  t.field("soundOnSpotted", &AI::soundOnSpotted);
  t.field("behaviourOnLostTrack", &AI::behaviourOnLostTrack);
  t.state("character", &AI::character);
  t.state("player", &AI::player);
  t.state("insideInterestArea", &AI::insideInterestArea);
  t.message("OnSpotted", &AI::OnSpotted);
  t.message("OnLostTrack", &AI::OnLostTrack);
  t.message("OnEnterInterestArea", &AI::OnEnterInterestArea);
  t.message("OnExitInterestArea", &AI::OnExitInterestArea);
}

void switchBehaviour(const platform::ComponentHandle& c, bool on) {
  if (platform::Component* b = c.get()) b->setEnabled(on);
}

bool behaviourOn(const platform::ComponentHandle& c) {
  platform::Component* b = c.get();
  return b && b->enabled();
}

// A controller with no parent searches from its own object instead.
AI* findSiblingAI(const platform::Component& controller) {
  platform::SceneObject* parent = controller.object().parent();
  platform::SceneObject& root = parent ? *parent : controller.object();
  return root.getComponentInChildren<AI>(true);
}

void AI::onCreate() {
  character = platform::ObjectRef(&object());
  // Looked up once, here. If no object has the tag at this moment, the reference stays empty and
  // the volume never spots anyone.
  player = platform::ObjectRef(engine().findWithTag("Player"));
}

void AI::onEnable() {
  // Every robot starts out patrolling.
  switchBehaviour(behaviourOnLostTrack, true);
  switchBehaviour(behaviourOnSpotted, false);
}

void AI::onVolumeEnter(platform::Collider& other) {
  // The identity test comes first, so other bodies entering cost no raycast.
  if (player && &other.object() == player.get() && CanSeePlayer()) OnSpotted();
}

bool AI::CanSeePlayer() const {
  platform::SceneObject* p = player.get();
  auto* physics = engine().module<platform::PhysicsWorld>();
  if (!p || !physics) return false;
  platform::Vec3 from = object().position();
  platform::Vec3 offset = p->position() - from;
  platform::RaycastHit hit;
  // The ray ends at the player's position, 5 units away for an offset of (3, 0, 4), so nothing
  // farther off can matter. No hit at all counts as not seen, as does a hit on another object.
  if (!physics->raycast(from, offset, hit, glm::length(offset))) return false;
  return hit.object() == p;
}

bool AI::spotted() const { return behaviourOn(behaviourOnSpotted); }

void AI::OnSpotted() {
  // Being on the attack already also ends the call, so entering the volume again does not restart
  // the sound.
  if (!insideInterestArea || behaviourOn(behaviourOnSpotted)) return;
  switchBehaviour(behaviourOnSpotted, true);
  switchBehaviour(behaviourOnLostTrack, false);
  auto* audio = getComponent<platform::AudioSource>();
  // The sound is optional; by now the behaviours have been swapped either way.
  if (audio && soundOnSpotted) {
    audio->setClip(soundOnSpotted);
    audio->play();
  }
}

void AI::OnLostTrack() {
  if (behaviourOn(behaviourOnLostTrack)) return;
  switchBehaviour(behaviourOnLostTrack, true);
  switchBehaviour(behaviourOnSpotted, false);
}

}  // namespace game

COGMARCH_REGISTER(game::AI)
