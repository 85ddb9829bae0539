#pragma once
// Where text sits in its box; shared by the GUI and the text renderers.

namespace platform {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

}  // namespace platform
