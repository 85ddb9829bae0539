/*
 * Passes a camera's picture through a shader whose inputs come from component fields. For each
 * image onCameraImage() gets the material from material(), which creates it on first use and has
 * the subclass write its current values, then blits source to destination with it. Subclasses
 * supply the shader name, its properties and the values.
 */
#include "platform/packages/camera_filters.h"

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/scene/assets.h"

namespace platform {

void CameraFilter::reflect(TypeBuilder<CameraFilter>& t) { t.field("center", &CameraFilter::center); }

Material* CameraFilter::material() {
  if (!engine().module<Renderer>()) return nullptr;
  if (!material_) {
    std::shared_ptr<Shader> shader = Shader::find(engine(), shaderName());
    // If no shader of this name exists, one with only its properties declared is registered, so
    // the next filter that asks for the name finds it.
    if (!shader) {
      shader = std::make_shared<Shader>(shaderName());
      declareProperties(*shader);
      engine().assets().add(Shader::kAssetKind, shader);
    }
    material_ = Material::create(shader, typeName());
    material_->dontSave = true;
  }
  // Done on every call, so a changed field shows in the next image.
  writeProperties(*material_);
  return material_.get();
}

void CameraFilter::onCameraImage(RenderTexture& source, RenderTexture& destination) {
  Renderer* renderer = engine().module<Renderer>();
  if (!renderer) return;
  // Not null here: material() returns null only without a renderer, which was checked above.
  Material* m = material();
  if (!renderer->supportsImageEffects() || !m->shader()->isSupported()) {
    renderer->blit(&source, &destination);  // pass the picture on untouched
    return;
  }
  renderer->blit(&source, &destination, m);
}

void ChromaticDistortion::reflect(TypeBuilder<ChromaticDistortion>& t) {
  t.base<CameraFilter>();
  t.field("amount", &ChromaticDistortion::amount);
}

void ChromaticDistortion::declareProperties(Shader& shader) const {
  shader.declare("_Amount", ShaderPropertyKind::Float);
  shader.declare("_Center", ShaderPropertyKind::Vector, Vec4(0.5f, 0.5f, 0, 0));
}

void ChromaticDistortion::writeProperties(Material& m) const {
  m.setFloat("_Amount", amount);
  m.setVector("_Center", Vec4(center, 0, 0));
}

void RadialBlur::reflect(TypeBuilder<RadialBlur>& t) {
  t.base<CameraFilter>();
  t.field("strength", &RadialBlur::strength);
}

void RadialBlur::declareProperties(Shader& shader) const {
  shader.declare("_Strength", ShaderPropertyKind::Float);
  shader.declare("_Center", ShaderPropertyKind::Vector, Vec4(0.5f, 0.5f, 0, 0));
}

void RadialBlur::writeProperties(Material& m) const {
  m.setFloat("_Strength", strength);
  m.setVector("_Center", Vec4(center, 0, 0));
}

COGMARCH_REGISTER(platform::CameraFilter)
COGMARCH_REGISTER(platform::ChromaticDistortion)
COGMARCH_REGISTER(platform::RadialBlur)

}  // namespace platform
