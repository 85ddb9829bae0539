#pragma once
// Plain kinds shared by the render components and the records a frame keeps of them
// (frame_record.h), so the records need no component header.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/text_anchor.h"

namespace platform {

// What a camera clears before drawing: colour and depth (Skybox, SolidColor), depth
// only, or nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
std::vector<std::pair<std::string, CameraClearFlags>> enumValues(CameraClearFlags*);

enum class LightKind { Directional, Point, Spot };
std::vector<std::pair<std::string, LightKind>> enumValues(LightKind*);

// TextAnchor: platform/core/text_anchor.h (shared with the GUI).
std::vector<std::pair<std::string, TextAnchor>> enumValues(TextAnchor*);
enum class TextAlignment { Left, Center, Right };
std::vector<std::pair<std::string, TextAlignment>> enumValues(TextAlignment*);

// Where the anchor point sits inside a box of `size`: (0, 0) bottom left .. (1, 1) top right.
Vec2 anchorPivot(TextAnchor a);

}  // namespace platform
