#pragma once
// Looking, listening and turning, as every AI kind does them: a view sphere ahead of the
// creature with a sight line that walls may block, hearing the target's playing sounds,
// turning toward a point a share of the way each frame, and standing upright.
//
// Turning and facing work in the ground plane: a creature turns about its vertical axis
// only, so a target above or below it never tips it over.

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

namespace game::ai {

// The colliders on `mask` within `radius` metres of the point `localCenter` (the
// creature's own frame), in scene order.
std::vector<platform::Collider*> viewSphere(platform::SceneObject& self, platform::Vec3 localCenter, float radius,
                                            uint32_t mask);
// Whether the line from `from` to `to` crosses nothing on `obstruction`.
bool clearLine(platform::Engine& engine, platform::Vec3 from, platform::Vec3 to, uint32_t obstruction);

// Degrees between the creature's forward axis and the direction to `point`, in the ground
// plane; 0 when the point is straight above or below.
float facingAngle(const platform::SceneObject& self, platform::Vec3 point);
// Turns `factor` x `dt` of the way toward facing `point` (spherical interpolation).
// Returns the angle left afterwards.
float turnToward(platform::SceneObject& self, platform::Vec3 point, float factor, float dt);
// Faces `point` at once.
void face(platform::SceneObject& self, platform::Vec3 point);
// Stops the agent and keeps only the turn about the vertical axis of the rotation: the
// quaternion (0, y, 0, w) of its y and w parts.
void levelBody(platform::SceneObject& self, platform::NavAgent* nav);

// What a creature listens to: the target's own audio source and every source on the
// target and below it.
struct Hearing {
  platform::Ref<platform::AudioSource> own;
  std::vector<platform::Ref<platform::AudioSource>> all;

  void listenTo(const platform::SceneObject& target);
  // Heard: within `range` metres (`distance` is the current one) while one of those
  // sources plays its clip. A target without sources is never heard.
  bool hears(float distance, float range) const;
};

// Shows what an AI kind listens to in snapshots, under the names every kind uses.
template <class T, class Owner>
void reflectHearing(platform::TypeBuilder<T>& t, Hearing Owner::*part) {
  Hearing T::*hearing = part;
  t.state("audioS", hearing, &Hearing::own);
  t.state("audioC", hearing, &Hearing::all);
}

// The player's orders to an ally: the follow key or the stay key went down this frame
// (stay wins when both did).
enum class Order { None, Follow, Stay };
Order orderThisFrame(platform::Engine& engine, const std::string& followKey, const std::string& stayKey);

}  // namespace game::ai
