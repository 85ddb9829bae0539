#pragma once
// How a level ends: a component at the exit measures every frame how far the player is,
// and while the player is strictly closer than its radius it starts its outcome routine:
// an optional first step, a fade towards black, a wait, then an immediate load of the
// next scene. Nothing stops a second start, so every frame in range starts another run;
// the first run's load ends the scene and the others with it. All runs do the same, so a
// repeated start only sets the same fade again.

#include <string>

#include "platform/core/engine.h"

namespace game {

class ProximityOutcome : public platform::Component {
public:
  static constexpr const char* kTypeName = "ProximityOutcome";
  static void reflect(platform::TypeBuilder<ProximityOutcome>& t);

  platform::ObjectRef player;        // the player's transform; unset: never starts
  platform::ObjectRef playerTarget;  // settable, but nothing uses it

  float radius() const { return radius_; }  // metres; the outcome starts strictly below it
  float fadeSpeed() const { return fadeSpeed_; }
  double waitSeconds() const { return wait_; }
  const std::string& target() const { return target_; }

  void everyFrame() override;
  platform::Routine outcome();

protected:
  ProximityOutcome(float radius, float fadeSpeed, double waitSeconds, std::string target)
      : radius_(radius), fadeSpeed_(fadeSpeed), wait_(waitSeconds), target_(std::move(target)) {}
  // The member's own first step, before the fade (most have none).
  virtual void firstStep() {}

private:
  float radius_;
  float fadeSpeed_;
  double wait_;
  std::string target_;
};

}  // namespace game
