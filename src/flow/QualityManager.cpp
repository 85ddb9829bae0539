/*
 * Turns one quality step into engine settings. At start the empty effect references are filled, a
 * step is picked or taken from currentQuality, and ApplyAndSetQuality carries it out: it sets the
 * camera's layer mask, the effects' enabled flags, the depth texture mode and the shader detail
 * caps. Effects are handled as plain components found by type name, so a missing one is skipped
 * rather than being an error. The static quality carries the step to other components.
 */
#include "flow/QualityManager.h"

#include "flow/ShaderDatabase.h"
#include "platform/core/reflection.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"

namespace game {

using platform::Camera;
using platform::Component;
using platform::TypeRegistry;

Quality QualityManager::quality = Quality::Highest;

std::vector<std::pair<std::string, Quality>> enumValues(Quality*) {
  return {{"Lowest", Quality::Lowest}, {"Poor", Quality::Poor},   {"Low", Quality::Low},
          {"Medium", Quality::Medium}, {"High", Quality::High}, {"Highest", Quality::Highest}};
}

std::string qualityName(Quality q) {
  // The null pointer is never read; its type alone selects the overload for Quality.
  for (auto& [name, value] : enumValues(static_cast<Quality*>(nullptr)))
    if (value == q) return name;
  return std::to_string(static_cast<int>(q));
}

void QualityManager::reflect(platform::TypeBuilder<QualityManager>& t) {
  t.field("autoChoseQualityOnStart", &QualityManager::autoChoseQualityOnStart);
  t.field("currentQuality", &QualityManager::currentQuality);
  t.field("bloom", &QualityManager::bloom);
  t.field("depthOfField", &QualityManager::depthOfField);
  t.field("noise", &QualityManager::noise);
  t.field("heightFog", &QualityManager::heightFog);
  t.field("reflection", &QualityManager::reflection);
  t.field("shaders", &QualityManager::shaders);
  t.field("heightFogBeforeTransparentGO", &QualityManager::heightFogBeforeTransparentGO);
  t.shared("quality", &QualityManager::quality);
}

void QualityManager::start() {
  if (heightFogBeforeTransparentGO) heightFogBeforeTransparentGO->setActive(true);
  // Must come before the step is applied, since that switches only the effects these fields refer
  // to. AutoDetectQuality then overwrites currentQuality, so a value set in the scene counts only
  // with the automatic choice off.
  fillEmptyEffectFields();
  if (autoChoseQualityOnStart) AutoDetectQuality();
  ApplyAndSetQuality(currentQuality);
}

void QualityManager::fillEmptyEffectFields() {
  auto byType = [this](platform::Ref<Component>& slot, const char* typeName, bool inChildren) {
    // A reference set in the scene wins over the lookup.
    if (slot) return;
    // The effect types may not be part of this build: then there is nothing to find.
    const platform::TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) return;
    slot = inChildren ? object().getComponentInChildren(*type) : object().getComponent(*type);
  };
  byType(bloom, kBloomType, false);
  byType(noise, kNoiseType, false);
  byType(depthOfField, kDepthOfFieldType, false);
  if (!shaders) shaders = getComponent<ShaderDatabase>();
  byType(heightFog, kHeightFogType, true);
  byType(reflection, kReflectionType, false);
}

void QualityManager::AutoDetectQuality() {
  // The game ships for Android phones, whose GPUs all get the same modest step.
  currentQuality = Quality::Low;
  engine().log().log("Cogmarch: Quality set to '" + qualityName(currentQuality) + "'" + " (Android)");
}

void QualityManager::EnableFx(Component* fx, bool on) {
  if (fx) fx->setEnabled(on);
}

void QualityManager::DisableAllFx() {
  EnableFx(depthOfField.get(), false);
  EnableFx(heightFog.get(), false);
  EnableFx(bloom.get(), false);
  EnableFx(noise.get(), false);
  EnableFx(reflection.get(), false);
}

bool QualityManager::renderTexturesSupported() const {
  platform::Renderer* r = engine().module<platform::Renderer>();
  // No renderer counts as no support, which keeps the reflection effect off.
  return r && r->supportsRenderTextures();
}

void QualityManager::setTextAdventure(bool on) {
  platform::SceneObject* adventure = engine().find(kTextAdventureObject);
  if (!adventure) return;
  EnableFx(adventure->getComponent(kTextAdventureType), on);
}

// currentQuality is not changed by a call from elsewhere; the step in force is the static quality.
void QualityManager::ApplyAndSetQuality(Quality newQuality) {
  quality = newQuality;

  Camera* camera = getComponent<Camera>();
  const int adventureLayer = engine().layers().fromName(kAdventureLayer);
  // A layer number of 8 gives the bit 0x100 and the mask 0xFFFFFEFF, which hides just that layer.
  // An unknown layer gives 0, so the normal mask shows every layer.
  const uint32_t adventureBit = adventureLayer >= 0 ? (1u << adventureLayer) : 0u;
  if (camera) camera->cullingMask = ~adventureBit;
  // Switched off for every step first and on again for Lowest alone, so leaving Lowest ends the
  // text adventure.
  setTextAdventure(false);

  const bool rt = renderTexturesSupported();
  // The arguments follow the order depth of field, fog, bloom, noise, reflection. Low therefore
  // leaves just the reflection on, and only where render textures are supported.
  auto setAll = [this](bool dof, bool fog, bool bl, bool no, bool refl) {
    EnableFx(depthOfField.get(), dof);
    EnableFx(heightFog.get(), fog);
    EnableFx(bloom.get(), bl);
    EnableFx(noise.get(), no);
    EnableFx(reflection.get(), refl);
  };
  bool depthNone = true;
  switch (newQuality) {
    case Quality::Lowest:
      // The level is shown as a text adventure instead of being drawn.
      DisableAllFx();
      setTextAdventure(true);
      if (camera) camera->cullingMask = adventureBit;
      break;
    case Quality::Poor: setAll(false, false, false, false, false); break;
    case Quality::Low: setAll(false, false, false, false, rt); break;
    case Quality::Medium: setAll(false, false, true, false, rt); break;
    case Quality::High: setAll(false, false, true, true, rt); break;
    default:
      setAll(true, true, true, true, rt);
      depthNone = false;
      break;
  }
  if (camera) {
    if (depthNone) {
      camera->depthTextureMode = platform::kDepthTextureNone;
    } else {
      auto on = [](const platform::Ref<Component>& fx) { return fx && fx->enabled(); };
      // Read after the switch above has set the enabled flags. The depth bit is added to the mode,
      // keeping bits that are already there; with neither effect on, the mode stays as it was.
      if (on(heightFog) || on(depthOfField)) camera->depthTextureMode |= platform::kDepthTextureDepth;
    }
  }

  engine().log().log("Cogmarch: setting shader LOD to " + qualityName(newQuality));
  const int lod = static_cast<int>(newQuality);
  // The step's number is the cap itself, so Medium allows detail levels up to 210. The global cap
  // is set even without a ShaderDatabase; the listed shaders also get their own, and empty entries
  // are skipped.
  platform::Shader::setGlobalMaximumLOD(engine(), lod);
  if (shaders)
    for (auto& s : shaders->shaders)
      if (s) s->setMaximumLOD(lod);
}

}  // namespace game

COGMARCH_REGISTER(game::QualityManager)
