#pragma once
// Where the 3D menus' pieces show on screen: the box a button's collider or a label's text
// covers, as a GUI rectangle (pixels, top-left origin) through a camera. The menu's frames
// and the layout test measure with the same numbers.

#include <optional>
#include <vector>

#include "platform/device/screen_space.h"
#include "platform/render/camera.h"
#include "platform/render/view_math.h"

namespace game {

// The GUI rectangle around the eight corners of `box` as seen by `camera`; empty when a
// corner lies behind it.
std::optional<platform::Rect> guiRectOf(const platform::Camera& camera, const platform::Bounds& box);

// The smallest vertical field of view (degrees) at which every box of `boxes` lies inside
// the camera's view with `margin` (0..0.5 of the view) kept clear on each side, for the
// camera's aspect; `atLeast` when that already does.
float fittingFieldOfView(const platform::Camera& camera, const std::vector<platform::Bounds>& boxes, float margin,
                         float atLeast);

}  // namespace game
