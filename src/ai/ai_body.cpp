/*
 * Finds or adds the components an AI creature works with, and answers questions about other
 * objects by interface or by kind name. The set-up functions overwrite the listed settings even on
 * components that were already there. The Body methods look the agent up through its handle on
 * each call, so they tolerate its removal.
 */
#include "ai/ai_body.h"

namespace game::ai {

Creature* creatureOn(const platform::SceneObject& o) {
  // Creature is a separate interface, not a component type, so each live component is tested with
  // a cast. The first match wins.
  for (auto& c : o.components())
    if (!c->isDestroyed())
      if (auto* creature = dynamic_cast<Creature*>(c.get())) return creature;
  return nullptr;
}

std::vector<std::string>& allyKinds() {
  // The one list is shared by all callers: a change made through the returned reference affects
  // every later allyOn().
  static std::vector<std::string> kinds = {"AdvancedAiDefender", "AdvancedAiCompanion"};
  return kinds;
}

platform::Component* allyOn(const platform::SceneObject& o) {
  // The order of the names decides, not the order of components on the object. Names without a
  // registered type are skipped.
  for (const std::string& kind : allyKinds())
    if (const platform::TypeInfo* type = platform::TypeRegistry::instance().find(kind))
      if (platform::Component* c = o.getComponent(*type)) return c;
  return nullptr;
}

bool Body::onLink() const { return agent() && agent()->isOnOffMeshLink(); }

void Body::setDestination(platform::Vec3 p) const {
  if (platform::NavAgent* n = agent(); n && n->isActiveAndEnabled()) n->setDestination(p);
}
void Body::stopAgent() const {
  if (agent()) agent()->stop();
}
void Body::resumeAgent() const {
  if (agent()) agent()->resume();
}
void Body::setSpeed(float metresPerSecond) const {
  if (agent()) agent()->speed = metresPerSecond;
}

void findModel(platform::SceneObject& self, Body& body, bool needsAnimation) {
  platform::SceneObject* first = self.child(0);
  platform::SceneObject* second = self.child(1);
  // If the origin is the only child, the swap leaves no model: the origin is still recorded, and
  // the function returns before it touches the animation.
  if (first && first->name() == kProjectileOriginName) std::swap(first, second);
  body.bot = first;
  body.projectileOrigin = second;
  if (!first) return;
  platform::Animation* animation = first->getComponent<platform::Animation>();
  if (!animation && needsAnimation) {
    animation = first->addComponent<platform::Animation>();
    // Only an animation added here has automatic play turned off; an authored one keeps its
    // setting.
    animation->playAutomatically = false;
  }
  body.animation = animation;
}

platform::AudioSource* setUpAudio(platform::SceneObject& self, float maxDistance) {
  platform::AudioSource* source = self.getComponent<platform::AudioSource>();
  if (!source) {
    source = self.addComponent<platform::AudioSource>();
    // An existing source keeps its play-on-awake setting, but its range and roll-off below are
    // replaced.
    source->setPlayOnAwake(false);
  }
  source->setMaxDistance(maxDistance);
  source->setRolloffMode(platform::AudioRolloff::Linear);
  return source;
}

platform::NavAgent* setUpAgent(platform::SceneObject& self, float speed, float angularSpeed,
                                   float stoppingDistance, float acceleration) {
  platform::NavAgent* nav = getOrAdd<platform::NavAgent>(self);
  nav->speed = speed;
  nav->angularSpeed = angularSpeed;
  nav->stoppingDistance = stoppingDistance;
  nav->acceleration = acceleration;
  return nav;
}

platform::SphereCollider* setUpAwareness(platform::SceneObject& self, float radius, platform::ObjectRef quarry) {
  platform::SphereCollider* sphere = getOrAdd<platform::SphereCollider>(self);
  sphere->setRadius(radius);
  sphere->setTrigger(true);
  // With an empty quarry the sphere notices everything, so pass the target once it is known.
  sphere->senseOnly(quarry);
  return sphere;
}

bool lookUpTarget(platform::Component& self, platform::ObjectRef& target) {
  // A handle whose object is gone reads as unset, so calling again can find a new player.
  if (target) return true;
  if (platform::SceneObject* player = self.engine().findWithTag("Player")) {
    target = player;
    return true;
  }
  self.engine().log().warning("You forgot to assign a target transform to your AI: " + self.object().name(),
                              platform::ObjectRef(&self.object()));
  return false;
}

}  // namespace game::ai
