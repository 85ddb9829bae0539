#pragma once
// Encounters told by a distortion filter on the player's camera: the closer the figure,
// the more the picture breaks up. Each member checks its distance to the player every
// frame (or runs a timed scare) and switches the camera's filter component on or off as a
// whole; several in one scene all write the same filter, the last one to run wins. These
// act at or below their radius, unlike the level outcomes.
//
// With `player` or `PlayerCamera` unset the per-frame check does nothing.

#include <optional>

#include "platform/core/engine.h"

namespace platform {
class Camera;
}

namespace game {

class DistortionEncounter : public platform::Component {
public:
  static constexpr const char* kTypeName = "DistortionEncounter";
  static void reflect(platform::TypeBuilder<DistortionEncounter>& t);

  platform::ObjectRef player;                  // the player's transform
  platform::Ref<platform::Camera> PlayerCamera;  // carries the distortion filter

  // The filter component on PlayerCamera's object, or nullptr.
  platform::Component* filter() const;
  // Whether the filter is switched on (false without one).
  bool filterOn() const;

protected:
  DistortionEncounter() = default;
  // Metres from this object to the player; empty while player or PlayerCamera is unset.
  std::optional<float> playerDistance() const;
  void setFilter(bool on);

private:
  bool ScriptOn = true;  // kept for scene data and snapshots; nothing reads it
};

}  // namespace game
