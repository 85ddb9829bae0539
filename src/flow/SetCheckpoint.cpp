#include "flow/SetCheckpoint.h"

#include "flow/SpawnAtCheckpoint.h"
#include "platform/physics/physics.h"

namespace game {

void SetCheckpoint::reflect(platform::TypeBuilder<SetCheckpoint>& t) {
  t.field("spawnTransform", &SetCheckpoint::spawnTransform);
}

void SetCheckpoint::onVolumeEnter(platform::Collider& other) {
  // The body is the collider's object, or the object of the rigid body it belongs to.
  SpawnAtCheckpoint* player = other.object().getComponent<SpawnAtCheckpoint>();
  if (!player)
    if (platform::RigidBody* body = other.attachedBody()) player = body->object().getComponent<SpawnAtCheckpoint>();
  // Robots and props pass through checkpoints without effect.
  if (player) player->checkpoint = spawnTransform;
}

}  // namespace game

COGMARCH_REGISTER(game::SetCheckpoint)
