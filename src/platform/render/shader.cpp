/*
 * Holds a shader's declared properties and tags, and gives access to shader state kept per engine.
 * Declarations live in the Shader itself, while global values and the global detail cap live in
 * the engine's Renderer module. Without that module the global setters do nothing.
 */
#include "platform/render/shader.h"

#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"

namespace platform {

std::vector<std::pair<std::string, DrawPass>> enumValues(DrawPass*) {
  return {{"Background", DrawPass::Background},
          {"Opaque", DrawPass::Opaque},
          {"Cutout", DrawPass::Cutout},
          {"Blended", DrawPass::Blended},
          {"Overlay", DrawPass::Overlay}};
}

Shader::Shader(std::string name) { setName(std::move(name)); }

void Shader::declare(std::string name, ShaderPropertyKind kind, Vec4 defaultValue) {
  // Declaring a known name again updates it in place, so names stay unique and keep their order.
  for (auto& p : properties_)
    if (p.name == name) {
      p.kind = kind;
      p.defaultValue = defaultValue;
      return;
    }
  properties_.push_back(ShaderProperty{std::move(name), kind, defaultValue});
}

// The pointer refers into properties_; declaring a new property may move the storage and leave it
// dangling.
const ShaderProperty* Shader::findProperty(std::string_view name) const {
  for (auto& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

std::string Shader::tag(std::string_view key) const {
  auto it = tags_.find(key);
  return it == tags_.end() ? std::string() : it->second;
}

std::shared_ptr<Shader> Shader::find(Engine& engine, const std::string& name) {
  std::string error;
  // An asset that is not a Shader also ends up as nullptr; the error text is not passed on.
  auto s = std::dynamic_pointer_cast<Shader>(engine.assets().find(kAssetKind, name, &error));
  // This only ever switches support off: level 30 on a level 20 device becomes unsupported, while
  // level 20 keeps whatever setSupported last said.
  if (Renderer* r = engine.module<Renderer>(); r && s && s->level() > r->caps().shaderLevel) s->setSupported(false);
  return s;
}

int Shader::globalMaximumLOD(Engine& engine) {
  Renderer* r = engine.module<Renderer>();
  return r ? r->globalMaximumShaderLOD() : kUnlimitedLOD;
}

void Shader::setGlobalMaximumLOD(Engine& engine, int lod) {
  if (Renderer* r = engine.module<Renderer>()) r->setGlobalMaximumShaderLOD(lod);
}

void Shader::setGlobalVector(Engine& engine, const std::string& name, Vec4 v) {
  if (Renderer* r = engine.module<Renderer>()) r->globals().slot(name, ShaderPropertyKind::Vector).value = v;
}

void Shader::setGlobalColor(Engine& engine, const std::string& name, Color c) {
  if (Renderer* r = engine.module<Renderer>()) r->globals().slot(name, ShaderPropertyKind::Color).value = c;
}

void Shader::setGlobalFloat(Engine& engine, const std::string& name, float v) {
  // A float travels in x, the same place ShaderProperty keeps a float default.
  if (Renderer* r = engine.module<Renderer>()) r->globals().slot(name, ShaderPropertyKind::Float).value = Vec4(v, 0, 0, 0);
}

void Shader::setGlobalMatrix(Engine& engine, const std::string& name, const Mat4& m) {
  // Matrices use the slot's `matrix` member; the other setters write `value`.
  if (Renderer* r = engine.module<Renderer>()) r->globals().slot(name, ShaderPropertyKind::Matrix).matrix = m;
}

}  // namespace platform
