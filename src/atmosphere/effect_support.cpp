#include "atmosphere/effect_support.h"

#include "platform/render/renderer.h"

namespace game {

bool imageEffectRuns(platform::Engine& engine, const platform::Shader* shader, bool needsDepth) {
  platform::Renderer* r = engine.module<platform::Renderer>();
  if (!r || !shader || !shader->isSupported()) return false;
  if (!r->supportsImageEffects() || !r->supportsRenderTextures()) return false;
  return !needsDepth || r->supportsDepthTextures();
}

std::shared_ptr<platform::Material> effectMaterial(const std::shared_ptr<platform::Shader>& shader, const std::string& name) {
  auto m = platform::Material::create(shader, name);
  m->dontSave = true;
  return m;
}

}  // namespace game
