#pragma once
// An object that comes into the scene already carrying the dissolve shader and burns
// away from its start until the threshold passes -0.5.

#include "triggers/DissolveCore.h"

namespace game {

class DissolveOnSceneLoad : public DissolveCore {
public:
  static constexpr const char* kTypeName = "DissolveOnSceneLoad";
  static void reflect(platform::TypeBuilder<DissolveOnSceneLoad>& t) { t.base<DissolveCore>(); }
  DissolveOnSceneLoad() : DissolveCore(-0.5f) {}

  void start() override { dissolve = true; }
  void everyFrame() override;
};

}  // namespace game
