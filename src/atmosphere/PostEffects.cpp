/*
 * Gates a full-screen effect on what the renderer can do and on having a usable shader, and logs
 * the first reason that stops it. No state is kept here: a refusal comes back as false or as a
 * null material, and the caller has to act on it.
 */
#include "atmosphere/PostEffects.h"

#include "atmosphere/effect_support.h"
#include "platform/render/renderer.h"

namespace game {

using namespace platform;

bool PostEffects::CheckSupport(Engine& engine, bool needDepth) {
  Renderer* r = engine.module<Renderer>();
  if (!r || !r->supportsImageEffects() || !r->supportsRenderTextures()) {
    engine.log().log(kNoSupport);
    return false;
  }
  if (needDepth && !r->supportsDepthTextures()) {
    engine.log().log(kNoDepth);
    return false;
  }
  return true;
}

std::shared_ptr<Material> PostEffects::CheckShaderAndCreateMaterial(Engine& engine, const std::shared_ptr<Shader>& shader,
                                                                    const std::shared_ptr<Material>& material,
                                                                    const std::string& materialName) {
  // The shader is compared by pointer, so swapping in another shader object leads to a new
  // material, while passing the last result back in costs nothing. This path skips the support
  // test below.
  if (material && shader && material->shader() == shader) return material;
  // Without a material yet there is no name to report but the one it would get.
  const std::string name = material ? material->name() : materialName;
  if (!shader) {
    engine.log().warning("PostEffects: missing shader for " + name);
    return nullptr;
  }
  if (!shader->isSupported()) {
    engine.log().log("The shader " + shader->name() + " is not supported");
    return nullptr;
  }
  return effectMaterial(shader, materialName);
}

}  // namespace game
