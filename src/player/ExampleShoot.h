#pragma once
// Tap-to-shoot: while the player (tag "Player") has health left, every press of the
// primary pointer button fires a bullet from this object's pose along its forward axis.
// The bullet has no target, so it hurts creatures only (through "GotHit").

#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/texture.h"

namespace game {

class ExampleShoot : public platform::Component {
public:
  static constexpr const char* kTypeName = "ExampleShoot";
  static void reflect(platform::TypeBuilder<ExampleShoot>& t);

  platform::ObjectRef bulletTemplate;                  // the bullet to copy
  float bulletSpeed = 15;                              // m/s
  float damageAmount = 10;
  float decalsDestructionTime = 10;                    // seconds
  float impactFxDestructionTime = 3;                   // seconds
  platform::ObjectRef projecitleImpactFx;              // template of the wall effect
  std::shared_ptr<platform::Texture> projectileDecal;
  std::shared_ptr<platform::AudioClip> projectileImpactSfx;

  void start() override;
  void everyFrame() override;
  // Spawns one bullet now; returns it (nullptr without a template).
  platform::SceneObject* fire();

private:
  platform::ObjectRef player_;
  float playerHealth_ = 0;
};

}  // namespace game
