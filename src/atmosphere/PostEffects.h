#pragma once
// The checks a full-screen effect makes before it runs, with the log lines that say why
// one gives up, and the private material it draws with.

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"

namespace game {

struct PostEffects {
  static constexpr const char* kNoSupport = "Disabling image effect as this platform doesn't support any";
  static constexpr const char* kNoDepth = "Disabling image effect as depth textures are not supported on this platform.";

  static bool CheckSupport(platform::Engine& engine, bool needDepth);
  // `material` unchanged when it already uses `shader`; none (with a warning) when the
  // shader is missing or unsupported; otherwise a new material named `materialName`.
  static std::shared_ptr<platform::Material> CheckShaderAndCreateMaterial(
      platform::Engine& engine, const std::shared_ptr<platform::Shader>& shader,
      const std::shared_ptr<platform::Material>& material, const std::string& materialName);
};

}  // namespace game
