#pragma once
// Footsteps of a walking body, played when its walk calls OnFootstep by name (the robot
// walkers' footstep signals name it): the sound of what the body last collided with, for
// its kind of foot, from the scene's MaterialImpactManager.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace game {

enum class FootType { Player = 0, Mech = 1, Spider = 2 };
std::vector<std::pair<std::string, FootType>> enumValues(FootType*);

class FootstepHandler : public platform::Component {
public:
  static constexpr const char* kTypeName = "FootstepHandler";
  static void reflect(platform::TypeBuilder<FootstepHandler>& t);

  platform::Ref<platform::AudioSource> audioSource;
  FootType footType = FootType::Player;

  static constexpr float kMinPitch = 0.98f, kMaxPitch = 1.02f;
  static constexpr float kMinVolume = 0.8f, kMaxVolume = 1.2f;

  void OnFootstep();
  const std::shared_ptr<platform::PhysicMaterial>& lastMaterial() const { return physicMaterial; }

  void onContactBegin(const platform::Collision& c) override;

private:
  std::shared_ptr<platform::PhysicMaterial> physicMaterial;
  bool warnedNoSource_ = false;
  bool warnedNoTable_ = false;
};

}  // namespace game
