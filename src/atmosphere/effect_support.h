#pragma once
// What the camera effects share: whether the device can run an image effect with a
// given shader, and the private material an effect makes from its shader.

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
