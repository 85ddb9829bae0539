#include "triggers/DissolveOnCollision.h"

#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace game {

void DissolveOnCollision::reflect(platform::TypeBuilder<DissolveOnCollision>& t) {
  t.base<DissolveEffect>();
  reflectStarts(t, "starts");
  t.field("checkForTag", &DissolveOnCollision::checkForTag);
  t.field("objectTag", &DissolveOnCollision::objectTag);
  t.state("collidedObject", &DissolveOnCollision::collidedObject);
  t.state("collided", &DissolveOnCollision::collided);
}

void DissolveOnCollision::onVolumeEnter(platform::Collider& other) {
  platform::SceneObject& body = other.object();
  if (!checkForTag) {
    collidedObject = platform::ObjectRef(&body);  // a later body takes over
    collided = true;
    return;
  }
  if (!body.compareTag(objectTag)) return;
  collidedObject = platform::ObjectRef(&body);
  collided = true;
  if (auto* r = getComponent<platform::RendererComponent>()) r->setEnabled(false);
  body.setTag("");  // it no longer matches: nothing takes it for a second one
  if (auto* c = getComponent<platform::Collider>()) c->setEnabled(false);
}

void DissolveOnCollision::everyFrame() {
  if (!collided) return;
  platform::SceneObject* body = collidedObject.get();
  if (!body) return;
  auto m = materialOf(*body);
  if (!m) return;
  setUp(*m);
  if (!advance(*m)) return;
  // Both go at the end of the frame; until then the burnt body touches nothing.
  engine().destroy(body);
  if (auto* c = body->getComponent<platform::Collider>()) c->setEnabled(false);
  engine().destroy(&object());
}

}  // namespace game

COGMARCH_REGISTER(game::DissolveOnCollision)
