#pragma once
// An encounter that ends by taking the figure away with a sound: the filter goes off,
// `audioEnter` plays `pickSound` and `thisObject` is destroyed. The reach members do that
// when the player comes within their radius (every frame while in range and the component
// still exists) and keep the filter on otherwise; a pick sound already playing is not
// started again.

#include <memory>
#include <optional>

#include "flow/DistortionEncounter.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class PickupEncounter : public DistortionEncounter {
public:
  static constexpr const char* kTypeName = "PickupEncounter";
  static void reflect(platform::TypeBuilder<PickupEncounter>& t);

  platform::ObjectRef thisObject;                    // destroyed when reached
  std::shared_ptr<platform::AudioClip> pickSound;    // played on audioEnter
  platform::Ref<platform::AudioSource> audioEnter;

  std::optional<float> reachRadius() const { return reach_; }
  void everyFrame() override;

protected:
  // No radius: the encounter is timed, not reached (its every-frame call does nothing).
  explicit PickupEncounter(std::optional<float> reachRadius) : reach_(reachRadius) {}
  // Filter off, the pick sound, the figure gone.
  void takeAway();

private:
  std::optional<float> reach_;
};

// Gives `source` the clip and plays it; an unset source is skipped.
void playOn(const platform::Ref<platform::AudioSource>& source, const std::shared_ptr<platform::AudioClip>& clip);

}  // namespace game
