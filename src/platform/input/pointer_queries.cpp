// What the pointer is over, and where a named object shows on screen: the main camera and
// the physics world answer both.

#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace platform {

namespace {

class CameraAndPhysics : public Input::SceneQueries {
public:
  explicit CameraAndPhysics(Engine& engine) : engine_(engine) {}

  // The nearest collider under the pointer on the layers the main camera draws, trigger
  // volumes included (menu buttons are often triggers). The "NoRays" layer is
  // skipped like every ray does by default; points outside the camera's viewport hit nothing.
  ObjectRef pick(Vec2 screen) override {
    Camera* camera = Camera::main(engine_);
    PhysicsWorld* world = engine_.module<PhysicsWorld>();
    if (!camera || !world || !camera->pixelRect().contains(screen)) return {};
    RaycastHit hit;
    if (!world->raycast(camera->screenPointToRay(screen), hit, camera->farClipPlane,
                        camera->cullingMask & kDefaultRaycastLayers, QueryTriggers::Collide))
      return {};
    return hit.collider ? ObjectRef(&hit.collider->object()) : ObjectRef();
  }

  // Aims at the middle of the object's first enabled collider, where a player would tap it;
  // an object without one is aimed at by its position.
  std::optional<Vec2> screenPointOf(const SceneObject& object) override {
    Camera* camera = Camera::main(engine_);
    if (!camera) return std::nullopt;
    Vec3 target = object.position();
    for (Collider* c : object.getComponents<Collider>())
      if (c->enabled()) {
        target = c->bounds().center;
        break;
      }
    Vec3 p = camera->worldToScreenPoint(target);
    if (p.z <= 0) return std::nullopt;
    return Vec2(p.x, p.y);
  }

private:
  Engine& engine_;
};

}  // namespace

std::unique_ptr<Input::SceneQueries> makeCameraAndPhysicsQueries(Engine& engine) {
  return std::make_unique<CameraAndPhysics>(engine);
}

}  // namespace platform
