#pragma once
// The make-up every AI kind shares: the model (first child) with its animation component,
// the projectile origin, the navigation agent, the audio source and the awareness sphere;
// finding the target; and what one creature may ask of another without knowing its kind.

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

namespace game::ai {

// Name of the child from which projectiles leave.
inline constexpr const char* kProjectileOriginName = "_ProjectileOrigin";

// What every AI creature answers about itself, whatever its kind.
class Creature {
public:
  virtual ~Creature() = default;
  virtual float hitPoints() const = 0;  // 0 or less: dead
};

// The AI component on `o` that implements Creature, or nullptr.
Creature* creatureOn(const platform::SceneObject& o);

// Names of the component kinds that count as the player's allies, which hostile monsters
// hunt. By name, so that a monster needs no knowledge of the ally kinds; tests add a
// stand-in kind and take it out again.
std::vector<std::string>& allyKinds();
// The first ally component on `o`, or nullptr.
platform::Component* allyOn(const platform::SceneObject& o);

// The parts of an AI's scene object. Handles: each reads as absent once removed.
struct Body {
  platform::ObjectRef bot;               // the model
  platform::ObjectRef projectileOrigin;  // where and in which direction shots leave
  platform::Ref<platform::Animation> animation;  // on the model; every clip plays here
  platform::Ref<platform::NavAgent> nav;
  platform::Ref<platform::AudioSource> audio;
  platform::Ref<platform::SphereCollider> sphere;  // the awareness sphere, for the kinds with one

  platform::Animation* anim() const { return animation.get(); }
  platform::NavAgent* agent() const { return nav.get(); }
  platform::AudioSource* source() const { return audio.get(); }

  // The agent's moves; each does nothing without an agent. A destination is only set on an
  // active agent (a removed or switched-off one keeps none).
  bool onLink() const;
  void setDestination(platform::Vec3 p) const;
  void stopAgent() const;
  void resumeAgent() const;
  void setSpeed(float metresPerSecond) const;
};

// Shows an AI kind's body parts in snapshots, under the names every kind uses for them.
// `body` may be a member of a base the kind shares with others.
template <class T, class Owner>
void reflectBody(platform::TypeBuilder<T>& t, Body Owner::*part) {
  Body T::*body = part;
  t.state("bot", body, &Body::bot);
  t.state("projectileOrigin", body, &Body::projectileOrigin);
  t.state("nav", body, &Body::nav);
  t.state("shCollider", body, &Body::sphere);
  t.state("animation", body, &Body::animation);
  t.state("audio", body, &Body::audio);
}

// The model is the first child and the projectile origin the second; when the first child
// is the one named "_ProjectileOrigin" they swap. The animation component is the model's
// (added when `needsAnimation` and the model has none).
void findModel(platform::SceneObject& self, Body& body, bool needsAnimation);

template <class T>
T* getOrAdd(platform::SceneObject& o) {
  if (T* c = o.getComponent<T>()) return c;
  return o.addComponent<T>();
}

// The audio source, found or added, with linear roll-off to `maxDistance` metres.
platform::AudioSource* setUpAudio(platform::SceneObject& self, float maxDistance);
// The navigation agent, found or added, with its speeds and stopping distance.
platform::NavAgent* setUpAgent(platform::SceneObject& self, float speed, float angularSpeed,
                                   float stoppingDistance, float acceleration);
// The awareness sphere: the object's sphere collider (added when missing), made a trigger
// of `radius` metres that notices `quarry` alone (everything while there is none): the
// kinds only ever act on their target inside it, and the crowd around them (other monsters,
// crates, volumes) then costs nothing.
platform::SphereCollider* setUpAwareness(platform::SceneObject& self, float radius, platform::ObjectRef quarry = {});

// Leaves `target` as it is when set; otherwise takes the object tagged "Player", or logs
// "You forgot to assign a target transform to your AI: <name>". True when there is one.
bool lookUpTarget(platform::Component& self, platform::ObjectRef& target);

}  // namespace game::ai
