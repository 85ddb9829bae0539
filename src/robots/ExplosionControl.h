#pragma once
// The director of a cached explosion: each time the cache hands it out it throws out its
// light streaks and falling trails, lights its decal and sparks, switches the sparks off
// once their particles are spent and switches itself off after a while, which returns it
// to the cache.

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"

namespace game {

class ExplosionControl : public platform::Component {
public:
  static constexpr const char* kTypeName = "ExplosionControl";
  static void reflect(platform::TypeBuilder<ExplosionControl>& t);

  std::vector<platform::ObjectRef> trails;  // objects with an ExplosionTrail
  platform::Ref<platform::ParticleEmitter> emitter;
  std::vector<platform::Ref<platform::LineRenderer>> lineRenderer;  // the streaks
  platform::ObjectRef lightDecal;
  float autoDisableAfter = 2;  // seconds until it switches itself off

  void onCreate() override;
  void onEnable() override;
  void DisableEmitter();
  void DisableStuff();
};

}  // namespace game
