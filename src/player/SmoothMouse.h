#pragma once
// Pointer look with smoothing: the raw angles accumulate from the "Mouse X" / "Mouse Y"
// axes, and the object turns by the mean of the last frameCounter - 1 raw angles, wrapped
// into (-360, 360) and clamped to the axis's limits. Jerky input becomes a smooth turn
// that lags the pointer by the window's length.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace game {

enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
std::vector<std::pair<std::string, RotationAxes>> enumValues(RotationAxes*);

class SmoothMouse : public platform::Component {
public:
  static constexpr const char* kTypeName = "SmoothMouse";
  static void reflect(platform::TypeBuilder<SmoothMouse>& t);

  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivityX = 15;   // degrees per unit of "Mouse X"
  float sensitivityY = 15;   // degrees per unit of "Mouse Y"
  float minimumX = -360;     // degrees
  float maximumX = 360;
  float minimumY = -60;
  float maximumY = 60;
  float frameCounter = 20;   // the window holds frameCounter - 1 raw angles
  // On: the turn per pixel and the vertical inversion come from the player's settings
  // (settings_keys.h) instead of the sensitivities, and the game controller's right stick
  // turns too, at padDegreesPerSecond at full tilt.
  bool useLookSettings = false;
  float padDegreesPerSecond = 150;

  // The degrees per unit of "Mouse X" / "Mouse Y" this frame would use (after settings).
  float effectiveSensitivityX() const;
  float effectiveSensitivityY() const;

  // `angle` wrapped by the remainder of division by 360 (sign kept), then clamped.
  static float ClampAngle(float angle, float min, float max);

  void start() override;
  void everyFrame() override;

  float rotationX() const { return rotationX_; }
  float rotationY() const { return rotationY_; }
  float rotAverageX() const { return rotAverageX_; }
  float rotAverageY() const { return rotAverageY_; }

private:
  // One axis's step: accumulate, append to the window, average, wrap and clamp.
  float smooth(float input, float sensitivity, float& raw, std::deque<float>& window, float min, float max) const;

  float rotationX_ = 0, rotationY_ = 0;
  std::deque<float> rotArrayX_, rotArrayY_;
  float rotAverageX_ = 0, rotAverageY_ = 0;
  platform::Quat originalRotation_ = platform::identityQuat();
};

}  // namespace game
