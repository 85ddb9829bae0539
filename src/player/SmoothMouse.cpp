#include "player/SmoothMouse.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace game {

using platform::Vec3;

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
  t.state("rotationX", &SmoothMouse::rotationX_);
  t.state("rotationY", &SmoothMouse::rotationY_);
  t.state("rotAverageX", &SmoothMouse::rotAverageX_);
  t.state("rotAverageY", &SmoothMouse::rotAverageY_);
  t.state("originalRotation", &SmoothMouse::originalRotation_);
}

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
  raw += input * sensitivity;
  window.push_back(raw);
  if (static_cast<float>(window.size()) >= frameCounter) window.pop_front();
  float sum = 0;
  for (float a : window) sum += a;
  return ClampAngle(sum / static_cast<float>(window.size()), min, max);
}

void SmoothMouse::everyFrame() {
  platform::Input* input = engine().module<platform::Input>();
  const float mouseX = input ? input->axis("Mouse X") : 0.0f;
  const float mouseY = input ? input->axis("Mouse Y") : 0.0f;
  const Vec3 left(-1, 0, 0);
  switch (axes) {
    case RotationAxes::MouseXAndY: {
      rotAverageY_ = smooth(mouseY, sensitivityY, rotationY_, rotArrayY_, minimumY, maximumY);
      rotAverageX_ = smooth(mouseX, sensitivityX, rotationX_, rotArrayX_, minimumX, maximumX);
      object().setLocalRotation(originalRotation_ * platform::angleAxis(rotAverageX_, platform::kUp) *
                                platform::angleAxis(rotAverageY_, left));
      break;
    }
    case RotationAxes::MouseX:
      rotAverageX_ = smooth(mouseX, sensitivityX, rotationX_, rotArrayX_, minimumX, maximumX);
      object().setLocalRotation(originalRotation_ * platform::angleAxis(rotAverageX_, platform::kUp));
      break;
    case RotationAxes::MouseY:
      rotAverageY_ = smooth(mouseY, sensitivityY, rotationY_, rotArrayY_, minimumY, maximumY);
      object().setLocalRotation(originalRotation_ * platform::angleAxis(rotAverageY_, left));
      break;
  }
}

COGMARCH_REGISTER(game::SmoothMouse)

}  // namespace game
