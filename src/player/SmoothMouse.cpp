/*
 * Turns pointer and stick input into a smoothed local rotation. In each frame that is not held by
 * a pause, everyFrame reads the axes, gets the degrees per unit from the effective sensitivities
 * and runs the result through smooth, which works on a raw angle and a window kept per axis. The
 * averages are applied on top of the rotation start() saved, so start() has to come first, and a
 * local rotation set by other code is overwritten.
 */
#include "player/SmoothMouse.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "player/settings_keys.h"

namespace game {

using platform::Vec3;

// The pointer parameter is unused; its type alone picks this overload.
std::vector<std::pair<std::string, RotationAxes>> enumValues(RotationAxes*) {
  return {{"MouseXAndY", RotationAxes::MouseXAndY}, {"MouseX", RotationAxes::MouseX}, {"MouseY", RotationAxes::MouseY}};
}

void SmoothMouse::reflect(platform::TypeBuilder<SmoothMouse>& t) {
  t.field("axes", &SmoothMouse::axes);
  t.field("sensitivityX", &SmoothMouse::sensitivityX);
  t.field("sensitivityY", &SmoothMouse::sensitivityY);
  t.field("minimumX", &SmoothMouse::minimumX);
  t.field("maximumX", &SmoothMouse::maximumX);
  t.field("minimumY", &SmoothMouse::minimumY);
  t.field("maximumY", &SmoothMouse::maximumY);
  t.field("frameCounter", &SmoothMouse::frameCounter);
  t.field("useLookSettings", &SmoothMouse::useLookSettings);
  t.field("padDegreesPerSecond", &SmoothMouse::padDegreesPerSecond);
  t.state("rotationX", &SmoothMouse::rotationX_);
  t.state("rotationY", &SmoothMouse::rotationY_);
  t.state("rotAverageX", &SmoothMouse::rotAverageX_);
  t.state("rotAverageY", &SmoothMouse::rotAverageY_);
  t.state("originalRotation", &SmoothMouse::originalRotation_);
}

// 370 becomes 10 and -370 becomes -10 before the limits apply; with limits of -60 and 60, 90
// becomes 60.
float SmoothMouse::ClampAngle(float angle, float min, float max) {
  return std::clamp(std::fmod(angle, 360.0f), min, max);
}

void SmoothMouse::start() {
  // A body that physics could spin would fight the look.
  if (auto* body = getComponent<platform::RigidBody>()) body->setFreezeRotation(true);
  originalRotation_ = object().localRotation();
}

float SmoothMouse::smooth(float input, float sensitivity, float& raw, std::deque<float>& window, float min,
                          float max) const {
  // raw and window belong to the caller's axis and carry over between frames. The limits shape
  // just the returned mean; raw itself is not clamped.
  raw += input * sensitivity;
  window.push_back(raw);
  // With frameCounter at 20, the twentieth entry pushes out the oldest and 19 remain. Until the
  // window fills, the mean covers what is there: raw angles of 15 and 30 give 22.5.
  if (static_cast<float>(window.size()) >= frameCounter) window.pop_front();
  float sum = 0;
  for (float a : window) sum += a;
  return ClampAngle(sum / static_cast<float>(window.size()), min, max);
}

namespace {
// Axis units per pixel of the first pointer row of `name` (the map may be replaced).
float pointerScale(const platform::Input* input, const char* name) {
  // Key and pad rows are passed over because their scale is not per pixel. Without an input module
  // or a pointer row, 0.1 is used.
  if (input)
    for (const platform::InputBinding& b : input->map().bindings)
      if (b.name == name && b.source != platform::InputBinding::Source::Keys &&
          b.source != platform::InputBinding::Source::Pad)
        return b.scale;
  return 0.1f;
}
bool hasAxis(const platform::Input& input, const char* name) {
  const auto& rows = input.map().bindings;
  return std::any_of(rows.begin(), rows.end(), [&](const platform::InputBinding& b) { return b.name == name; });
}
}  // namespace

float SmoothMouse::effectiveSensitivityX() const {
  if (!useLookSettings) return sensitivityX;
  const float scale = pointerScale(engine().module<platform::Input>(), "Mouse X");
  const float perPixel = float(settings::read(engine().prefs(), settings::kLookSpeed)) / 1000.0f;
  // Dividing by the scale cancels the one already in the axis value: a look speed of 150 is 0.15
  // degrees per pixel, and at a scale of 0.1 that makes 1.5 degrees per unit. A scale of 0 gives
  // 0, which also makes everyFrame leave out the stick.
  return scale != 0 ? perPixel / scale : 0.0f;
}

float SmoothMouse::effectiveSensitivityY() const {
  if (!useLookSettings) return sensitivityY;
  const float scale = pointerScale(engine().module<platform::Input>(), "Mouse Y");
  const float perPixel = float(settings::read(engine().prefs(), settings::kLookSpeed)) / 1000.0f;
  const float sign = settings::read(engine().prefs(), settings::kInvertLook) ? -1.0f : 1.0f;
  return scale != 0 ? sign * perPixel / scale : 0.0f;
}

void SmoothMouse::everyFrame() {
  // A paused game keeps its view while the freed cursor moves over the menu.
  if (useLookSettings && engine().time().timeScale == 0) return;
  platform::Input* input = engine().module<platform::Input>();
  float mouseX = input ? input->axis("Mouse X") : 0.0f;
  float mouseY = input ? input->axis("Mouse Y") : 0.0f;
  const float sx = effectiveSensitivityX(), sy = effectiveSensitivityY();
  if (useLookSettings && input && hasAxis(*input, "Look X") && hasAxis(*input, "Look Y")) {
    // The stick is a rate, the pointer a distance: turn it into this frame's share of axis units.
    const float dt = engine().time().deltaTime;
    // smooth multiplies by sx again, so the division leaves plain degrees: full tilt at 150
    // degrees per second for 0.02 seconds is 3 degrees, or 2 units at 1.5 degrees each. The
    // absolute value keeps the sign of the sensitivity in play, so an inverted look inverts the
    // stick as well.
    if (sx != 0) mouseX += input->axis("Look X") * padDegreesPerSecond * dt / std::fabs(sx);
    if (sy != 0) mouseY += input->axis("Look Y") * padDegreesPerSecond * dt / std::fabs(sy);
  }
  const Vec3 left(-1, 0, 0);
  switch (axes) {
    case RotationAxes::MouseXAndY: {
      rotAverageY_ = smooth(mouseY, sy, rotationY_, rotArrayY_, minimumY, maximumY);
      rotAverageX_ = smooth(mouseX, sx, rotationX_, rotArrayX_, minimumX, maximumX);
      // Yaw stands left of pitch, so the pitch axis turns with the yaw; the other order would roll
      // the view.
      object().setLocalRotation(originalRotation_ * platform::angleAxis(rotAverageX_, platform::kUp) *
                                platform::angleAxis(rotAverageY_, left));
      break;
    }
    case RotationAxes::MouseX:
      rotAverageX_ = smooth(mouseX, sx, rotationX_, rotArrayX_, minimumX, maximumX);
      object().setLocalRotation(originalRotation_ * platform::angleAxis(rotAverageX_, platform::kUp));
      break;
    case RotationAxes::MouseY:
      rotAverageY_ = smooth(mouseY, sy, rotationY_, rotArrayY_, minimumY, maximumY);
      object().setLocalRotation(originalRotation_ * platform::angleAxis(rotAverageY_, left));
      break;
  }
}

COGMARCH_REGISTER(game::SmoothMouse)

}  // namespace game
