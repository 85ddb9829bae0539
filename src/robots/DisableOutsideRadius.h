#pragma once
// Keeps a single object switched off while the player is far away. It sits as a child of the
// guarded object with a sphere trigger; to keep that trigger alive while the object is off,
// it swaps places with it: the guarded object then hangs below this one. Once on, the sphere
// grows by a tenth so that the player must walk a little farther before it goes off again.

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace game {

class DisableOutsideRadius : public platform::Component {
public:
  static constexpr const char* kTypeName = "DisableOutsideRadius";
  static void reflect(platform::TypeBuilder<DisableOutsideRadius>& t);

  void onCreate() override;
  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;

  platform::SceneObject* guarded() const { return target.get(); }

private:
  void disable();
  void enable();

  platform::ObjectRef target;
  platform::Ref<platform::SphereCollider> sphereCollider;
  float activeRadius = 0;
};

}  // namespace game
