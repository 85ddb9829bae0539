#include "platform/packages/camera_filters.h"

#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/material.h"
#include "platform/scene/assets.h"

namespace platform {

void ChromaticDistortion::reflect(TypeBuilder<ChromaticDistortion>& t) { t.field("amount", &ChromaticDistortion::amount); }

void ChromaticDistortion::onRenderImage(RenderTexture& source, RenderTexture& destination) {
  Renderer* renderer = engine().module<Renderer>();
  if (!renderer) return;
  if (!material_) {
    std::shared_ptr<Shader> shader = Shader::find(engine(), kShaderName);
    if (!shader) {
      shader = std::make_shared<Shader>(kShaderName);
      shader->declare("_Amount", ShaderPropertyKind::Float);
      engine().assets().add(Shader::kAssetKind, shader);
    }
    material_ = Material::create(shader, "ChromaticDistortion");
  }
  material_->setFloat("_Amount", amount);
  renderer->blit(&source, &destination, material_.get());
}

COGMARCH_REGISTER(platform::ChromaticDistortion)

}  // namespace platform
