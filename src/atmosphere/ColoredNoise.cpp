/*
 * Lays coloured noise over the camera picture. start finds the shader and builds the material,
 * onCameraImage sets its inputs each frame, and DrawNoiseQuadGrid covers the target with tiles
 * that each show a random piece of the noise texture.
 */
#include "atmosphere/ColoredNoise.h"

#include "atmosphere/effect_support.h"
#include "platform/core/math.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"

namespace game {

using namespace platform;

void ColoredNoise::reflect(TypeBuilder<ColoredNoise>& t) {
  t.field("globalNoiseAmount", &ColoredNoise::globalNoiseAmount);
  t.field("localNoiseAmount", &ColoredNoise::localNoiseAmount);
  t.field("noiseTexture", &ColoredNoise::noiseTexture);
  t.state("noiseShader", &ColoredNoise::noiseShader_);
  t.state("noise", &ColoredNoise::noise_);
}

float ColoredNoise::noiseAmount() const { return globalNoiseAmount + localNoiseAmount * sign(globalNoiseAmount); }

void ColoredNoise::start() {
  if (!noiseShader_) noiseShader_ = Shader::find(engine(), kShaderName);
  if (!imageEffectRuns(engine(), noiseShader_.get())) {
    setEnabled(false);
    return;
  }
  if (!noise_) noise_ = effectMaterial(noiseShader_, kTypeName);
}

void ColoredNoise::onDisable() { noise_.reset(); }

void ColoredNoise::onCameraImage(RenderTexture& source, RenderTexture& destination) {
  Renderer* renderer = engine().module<Renderer>();
  if (!renderer) return;
  // The material is tested first because start may not have found the shader yet.
  if (!noise_ || !noiseShader_->isSupported()) {
    // The window could not build the shader: the picture goes on untouched, and for good.
    if (noise_ && !noiseShader_->isSupported()) setEnabled(false);
    // Not started yet, or switched off and on within a frame: the picture goes on as it is.
    renderer->blit(&source, &destination);
    return;
  }
  noise_->setFloat("_NoiseAmount", noiseAmount());
  noise_->setTexture("_NoiseTex", noiseTexture);
  DrawNoiseQuadGrid(*renderer, engine().random(), source, destination, *noise_, noiseTexture.get(), 0);
}

void ColoredNoise::DrawNoiseQuadGrid(Renderer& renderer, Random& random, RenderTexture& source,
                                     RenderTexture& destination, Material& material, const Texture* noiseTex,
                                     int pass) {
  renderer.setActiveTarget(&destination);
  // shared_from_this needs the source to be owned by a shared_ptr.
  material.setTexture(kMainTexture, source.shared_from_this());
  renderer.pushMatrices();
  renderer.loadOrthographic();
  const float width = float(std::max(1, source.width())), height = float(std::max(1, source.height()));
  // 0.015625 is 1/64, so a tile is 64 pixels wide. At 1280 x 720 stepX is 0.05 and stepY about
  // 0.089, also 64 pixels, which keeps tiles square. The last row may reach past the edge.
  const float stepX = 1.0f / (width * 0.015625f);
  const float stepY = stepX * width / height;
  // Without a texture the window is one whole texture (64 texels of a 64-texel picture).
  const float window = 64.0f / float(noiseTex && noiseTex->width() > 0 ? noiseTex->width() : 64);
  renderer.beginQuads(material, pass);
  for (float x = 0.0f; x < 1.0f; x += stepX)
    for (float y = 0.0f; y < 1.0f; y += stepY) {
      float u = random.range(-1.0f, 1.0f);
      float v = random.range(-1.0f, 1.0f);
      // A negative sign runs the window backwards on both axes, which turns the piece by half a
      // turn. With a 256-texel texture the window is 0.25, one texel per pixel.
      float s = sign(random.range(-1.0f, 1.0f));
      renderer.texCoord({u, v});
      renderer.vertex({x, y, 0.1f});
      renderer.texCoord({u + s * window, v});
      renderer.vertex({x + stepX, y, 0.1f});
      renderer.texCoord({u + s * window, v + s * window});
      renderer.vertex({x + stepX, y + stepY, 0.1f});
      renderer.texCoord({u, v + s * window});
      renderer.vertex({x, y + stepY, 0.1f});
    }
  renderer.endQuads();
  // Restores the matrices saved before the orthographic setup, so later drawing isn't affected.
  renderer.popMatrices();
}

COGMARCH_REGISTER(game::ColoredNoise)

}  // namespace game
