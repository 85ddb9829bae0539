#pragma once
// The walking robots' sight. A robot is either patrolling (its lost-track behaviour on) or
// attacking (its spotted behaviour on); this component flips between the two. It spots the
// player who enters its trigger volume in clear view, but only while the robot is inside its
// patrol route's area; losing track is decided by the attack controllers.

#include <memory>

#include "platform/audio/clip.h"
#include "platform/core/engine.h"

namespace game {

class AI : public platform::Component {
public:
  static constexpr const char* kTypeName = "AI";
  static void reflect(platform::TypeBuilder<AI>& t);

  platform::ComponentHandle behaviourOnSpotted;   // the attack controller
  std::shared_ptr<platform::AudioClip> soundOnSpotted;
  platform::ComponentHandle behaviourOnLostTrack; // the patrol controller

  void onCreate() override;
  void onEnable() override;
  void onVolumeEnter(platform::Collider& other) override;

  void OnSpotted();
  void OnLostTrack();
  // A clear ray from the robot to the player hits the player's own collider.
  bool CanSeePlayer() const;
  void OnEnterInterestArea() { insideInterestArea = true; }
  void OnExitInterestArea() { insideInterestArea = false; }

  bool spotted() const;  // the spotted behaviour is on

private:
  platform::ObjectRef character;
  platform::ObjectRef player;
  bool insideInterestArea = true;
};

// The AI an attack or return controller answers to: among the children of its parent.
AI* findSiblingAI(const platform::Component& controller);

// Switches a component of any type on or off; an empty handle is skipped.
void switchBehaviour(const platform::ComponentHandle& c, bool on);
bool behaviourOn(const platform::ComponentHandle& c);

}  // namespace game
