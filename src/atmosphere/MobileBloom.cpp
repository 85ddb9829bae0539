/*
 * Prepares the shader, the work format and the material once in start(), then filters each camera
 * picture in onCameraImage(). The passes swap between two small images, a and b, and the last one
 * mixes the result into the full-size picture. OnDamage() only raises agonyTint; fading it and
 * turning it into a stronger effect happen in the image step.
 */
#include "atmosphere/MobileBloom.h"

#include <algorithm>

#include "atmosphere/effect_support.h"
#include "flow/QualityManager.h"
#include "platform/core/math.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"

namespace game {

using namespace platform;

void MobileBloom::reflect(TypeBuilder<MobileBloom>& t) {
  t.field("intensity", &MobileBloom::intensity);
  t.field("colorMix", &MobileBloom::colorMix);
  t.field("colorMixBlend", &MobileBloom::colorMixBlend);
  t.field("agonyTint", &MobileBloom::agonyTint);
  t.state("bloomShader", &MobileBloom::bloomShader_);
  t.state("apply", &MobileBloom::apply_);
  t.state("rtFormat", &MobileBloom::rtFormat_);
  t.message("OnDamage", &MobileBloom::OnDamage);
}

void MobileBloom::start() {
  if (!bloomShader_) bloomShader_ = Shader::find(engine(), kShaderName);
  if (!imageEffectRuns(engine(), bloomShader_.get())) {
    setEnabled(false);
    return;
  }
  Renderer* r = engine().module<Renderer>();
  // RGB565 needs just 16 bits per pixel and has no alpha channel; the default format steps in
  // where it can't be rendered to.
  rtFormat_ = r->supportsRenderTextureFormat(RenderTextureFormat::RGB565) ? RenderTextureFormat::RGB565
                                                                          : RenderTextureFormat::Default;
  if (!apply_) apply_ = effectMaterial(bloomShader_, kTypeName);
}

void MobileBloom::onDisable() { apply_.reset(); }

void MobileBloom::onCameraImage(RenderTexture& source, RenderTexture& destination) {
  Renderer* r = engine().module<Renderer>();
  if (!r) return;
  if (!apply_ || !bloomShader_->isSupported()) {
    // The window could not build the shader: the picture goes on untouched, and for good.
    if (apply_ && !bloomShader_->isSupported()) setEnabled(false);
    r->blit(&source, &destination);
    return;
  }
  // Fades by time, not by frame: a full tint is gone after 1 / 2.75 = 0.36 seconds, and the clamp
  // stops it at 0.
  agonyTint = clamp01(agonyTint - 2.75f * engine().time().deltaTime);
  const int w = std::max(1, source.width() / 4), h = std::max(1, source.height() / 4);
  auto a = r->getTemporary(w, h, 0, rtFormat_);
  auto b = r->getTemporary(w, h, 0, rtFormat_);
  apply_->setColor("_ColorMix", colorMix);
  // The tint lowers the last value: with intensity 0.5 it is 0.5 at rest and close to -0.5 right
  // after a hit.
  apply_->setVector("_Parameter", Vec4(colorMixBlend * 0.25f, 0.0f, 0.0f, 1.0f - intensity - agonyTint));
  // Pass 5 runs only while the tint is at least 0.5, about the first 0.18 seconds after a hit.
  r->blit(&source, a.get(), apply_.get(), agonyTint < 0.5f ? 1 : 5);
  r->blit(a.get(), b.get(), apply_.get(), 2);
  // The second blur ends back in a, which is the image bound as "_Bloom" below.
  r->blit(b.get(), a.get(), apply_.get(), 3);
  apply_->setTexture("_Bloom", a);
  // Steps up to Medium get the cheaper final mix.
  r->blit(&source, &destination, apply_.get(), static_cast<int>(QualityManager::quality) < 211 ? 0 : 4);
  r->releaseTemporary(a);
  r->releaseTemporary(b);
}

COGMARCH_REGISTER(game::MobileBloom)

}  // namespace game
