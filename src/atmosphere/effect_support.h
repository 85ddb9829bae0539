#pragma once
// What the camera effects share: whether the device can run an image effect with a
// given shader, and the private material an effect makes from its shader.

#include <array>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"

namespace game {

// Image effects, render textures and the shader itself (a missing one counts as not
// supported, so the effect leaves the picture alone rather than drawing nothing).
bool imageEffectRuns(platform::Engine& engine, const platform::Shader* shader, bool needsDepth = false);

// A material made at run time for one effect, never written back to content.
std::shared_ptr<platform::Material> effectMaterial(const std::shared_ptr<platform::Shader>& shader, const std::string& name);

}  // namespace game

namespace platform {
class Camera;
}

namespace game {

// The four view rays through the screen's corners, each long enough to reach the far
// plane, as rows top-left, top-right, bottom-right, bottom-left (w = 0): a shader rebuilds
// a pixel's world position as the camera's plus its ray times the linear depth (0..1).
std::array<platform::Vec4, 4> frustumCornerRays(const platform::Camera& camera);
// The rays as matrix rows, the way the materials get them.
platform::Mat4 cornerRowsMatrix(const std::array<platform::Vec4, 4>& rows);

}  // namespace game
