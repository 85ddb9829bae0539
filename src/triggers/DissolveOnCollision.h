#pragma once
// Burns away what touches it rather than itself: the body that enters its volume (only a
// body of one tag, with checkForTag) dissolves and, once the threshold passes -0.1, is
// removed together with this object.

#include <string>

#include "triggers/DissolveCore.h"

namespace game {

class DissolveOnCollision : public DissolveEffect {
public:
  static constexpr const char* kTypeName = "DissolveOnCollision";
  static void reflect(platform::TypeBuilder<DissolveOnCollision>& t);
  DissolveOnCollision() : DissolveEffect(-0.1f, End::None) {}

  bool checkForTag = false;
  std::string objectTag;

  platform::SceneObject* touched() const { return collidedObject.get(); }

  void onVolumeEnter(platform::Collider& other) override;
  void everyFrame() override;

private:
  platform::ObjectRef collidedObject;
  bool collided = false;
};

}  // namespace game
