/*
 * Runs each camera picture through a chain of passes that blur and mix in the background first and
 * the foreground second. start() finds the shaders and makes both materials, onDisable() drops
 * them and onEnable() makes them again. onCameraImage() drives the rest: it fills in the shader
 * values and widthOverHeight, which blur() reads, then calls cornerQuad() and drawSide() once per
 * side. The work images are shared by both sides, and `source` itself is drawn over along the way,
 * so the order of the passes matters.
 */
#include "atmosphere/HeightDepthOfField.h"

#include <algorithm>

#include "atmosphere/PostEffects.h"
#include "atmosphere/effect_support.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"

namespace game {

using namespace platform;

std::vector<std::pair<std::string, DofResolution>> enumValues(DofResolution*) {
  return {{"High", DofResolution::High}, {"Medium", DofResolution::Medium}, {"Low", DofResolution::Low}};
}

void HeightDepthOfField::reflect(TypeBuilder<HeightDepthOfField>& t) {
  t.field("resolution", &HeightDepthOfField::resolution);
  t.field("objectFocus", &HeightDepthOfField::objectFocus);
  t.field("maxBlurSpread", &HeightDepthOfField::maxBlurSpread);
  t.field("foregroundBlurExtrude", &HeightDepthOfField::foregroundBlurExtrude);
  t.field("smoothness", &HeightDepthOfField::smoothness);
  t.field("visualize", &HeightDepthOfField::visualize);
  t.state("dofBlurShader", &HeightDepthOfField::dofBlurShader);
  t.state("dofShader", &HeightDepthOfField::dofShader);
  t.state("dofBlurMaterial", &HeightDepthOfField::dofBlurMaterial);
  t.state("dofMaterial", &HeightDepthOfField::dofMaterial);
  t.state("widthOverHeight", &HeightDepthOfField::widthOverHeight);
  t.state("oneOverBaseSize", &HeightDepthOfField::oneOverBaseSize);
  t.state("cameraNear", &HeightDepthOfField::cameraNear);
  t.state("cameraFar", &HeightDepthOfField::cameraFar);
  t.state("cameraFov", &HeightDepthOfField::cameraFov);
  t.state("cameraAspect", &HeightDepthOfField::cameraAspect);
}

// The enum's own values are 2, 3 and 4, so they can't be used as dividers directly.
int HeightDepthOfField::divider(DofResolution r) {
  switch (r) {
    case DofResolution::Medium: return 2;
    case DofResolution::Low: return 3;
    case DofResolution::High: break;
  }
  return 1;
}

void HeightDepthOfField::start() {
  if (!dofBlurShader) dofBlurShader = Shader::find(engine(), kBlurShaderName);
  if (!dofShader) dofShader = Shader::find(engine(), kShaderName);
  dofBlurMaterial = PostEffects::CheckShaderAndCreateMaterial(engine(), dofBlurShader, dofBlurMaterial, kBlurShaderName);
  dofMaterial = PostEffects::CheckShaderAndCreateMaterial(engine(), dofShader, dofMaterial, kShaderName);
  // Both materials and the platform's support are needed; if one is missing the component switches
  // itself off.
  const bool ok = PostEffects::CheckSupport(engine(), true) && dofMaterial && dofBlurMaterial;
  if (!ok) setEnabled(false);
}

// Before start() has found the shaders this returns at once and leaves the materials to start().
void HeightDepthOfField::onEnable() {
  // Switched back on (a quality change) after start: the materials dropped when it went
  // off are made again, or it would pass the picture through for the rest of the level.
  if (!dofShader || !dofBlurShader) return;
  dofBlurMaterial = PostEffects::CheckShaderAndCreateMaterial(engine(), dofBlurShader, dofBlurMaterial, kBlurShaderName);
  dofMaterial = PostEffects::CheckShaderAndCreateMaterial(engine(), dofShader, dofMaterial, kShaderName);
}

void HeightDepthOfField::onDisable() {
  dofBlurMaterial.reset();
  dofMaterial.reset();
}

// Draws a full-screen quad by hand, not with a blit, because each corner has to carry a number to
// the shader. A null `source` clears the main texture.
void HeightDepthOfField::cornerQuad(Renderer& r, RenderTexture* source, RenderTexture* destination, int pass) {
  r.setActiveTarget(destination);
  dofMaterial->setTexture(kMainTexture, source ? source->weak_from_this().lock() : nullptr);
  // Saved here and restored at the end, so the orthographic setup does not leak into later
  // drawing.
  r.pushMatrices();
  r.loadOrthographic();
  r.beginQuads(*dofMaterial, pass);
  // The corner number (z) picks the corner's row of "_FrustumCornersWS".
  const struct {
    Vec2 uv;
    Vec3 at;
  } corners[4] = {{{0, 0}, {0, 0, 3}}, {{1, 0}, {1, 0, 2}}, {{1, 1}, {1, 1, 1}}, {{0, 1}, {0, 1, 0}}};
  for (const auto& c : corners) {
    r.texCoord(c.uv);
    r.vertex(c.at);
  }
  r.endQuads();
  r.popMatrices();
}

// Blurs vertically into a temporary image, then horizontally into `to`. With more than one
// iteration two diagonal passes follow, using `to` as input and ending in `to` again; 3 iterations
// do no more than 2.
void HeightDepthOfField::blur(Renderer& r, RenderTexture* from, RenderTexture* to, int iterations, int pass,
                              float spread) {
  auto t = r.getTemporary(to->width(), to->height());
  const float u = oneOverBaseSize;
  // Offsets are fractions of the picture, not pixels of the work image, so the blur keeps its
  // width at each resolution setting. Dividing the horizontal one by the aspect ratio makes both
  // equally long on screen: at 16:9 a spread of 1.55 gives 0.0030 down and 0.0017 across.
  dofBlurMaterial->setVector("offsets", Vec4(0.0f, spread * u, 0.0f, 0.0f));
  r.blit(from, t.get(), dofBlurMaterial.get(), pass);
  dofBlurMaterial->setVector("offsets", Vec4(spread / widthOverHeight * u, 0.0f, 0.0f, 0.0f));
  r.blit(t.get(), to, dofBlurMaterial.get(), pass);
  if (iterations > 1) {
    dofBlurMaterial->setVector("offsets", Vec4(spread / widthOverHeight * u, spread * u, 0.0f, 0.0f));
    r.blit(to, t.get(), dofBlurMaterial.get(), pass);
    dofBlurMaterial->setVector("offsets", Vec4(spread / widthOverHeight * u, -spread * u, 0.0f, 0.0f));
    r.blit(t.get(), to, dofBlurMaterial.get(), pass);
  }
  r.releaseTemporary(t);
}

// Builds the blurred image for one side. `s` is reduced into m2, blurred into m1 and blurred
// further into the smaller l; then m1 and l are combined into m2, which is bound under `tapName`.
// Everything m1, m2 and l held before is lost, so the result of one call must be used up before
// the next.
void HeightDepthOfField::drawSide(Renderer& r, RenderTexture& s, RenderTexture& m1, RenderTexture& m2,
                                  RenderTexture& l, int blurPass, const char* tapName) {
  m2.discardContents();
  r.blit(&s, &m2, dofMaterial.get(), 6);
  m1.discardContents();
  blur(r, &m2, &m1, 1, blurPass, maxBlurSpread * 0.75f);
  l.discardContents();
  blur(r, &m1, &l, 2, blurPass, maxBlurSpread);
  dofBlurMaterial->setTexture("_TapLow", l.weak_from_this().lock());
  dofBlurMaterial->setTexture("_TapMedium", m1.weak_from_this().lock());
  m2.discardContents();
  // No source image is passed: this pass has its inputs in "_TapLow" and "_TapMedium", bound just
  // above.
  r.blit(nullptr, &m2, dofBlurMaterial.get(), 2);
  dofMaterial->setTexture(tapName, m2.weak_from_this().lock());
  dofMaterial->setTexture("_TapMedium", m1.weak_from_this().lock());
}

void HeightDepthOfField::onCameraImage(RenderTexture& source, RenderTexture& destination) {
  Renderer* r = engine().module<Renderer>();
  if (!r) return;
  Camera* cam = getComponent<Camera>();
  if (!dofMaterial || !dofBlurMaterial || !cam || !dofShader->isSupported() || !dofBlurShader->isSupported()) {
    // A shader the window could not build: the picture goes on untouched.
    r->blit(&source, &destination);
    return;
  }
  // Must be set before the first blur() call. The lower bound on the height avoids a division by
  // zero.
  widthOverHeight = float(source.width()) / float(std::max(1, source.height()));
  oneOverBaseSize = 1.0f / 512.0f;
  cameraNear = cam->nearClipPlane;
  cameraFar = cam->farClipPlane;
  cameraFov = cam->fieldOfView;
  cameraAspect = cam->aspect();

  // The rows must stay in the order that the corner numbers in cornerQuad() count on.
  dofMaterial->setMatrix("_FrustumCornersWS", cornerRowsMatrix(frustumCornerRays(*cam)));
  dofMaterial->setVector("_CameraWS", Vec4(cam->object().position(), 1.0f));
  const SceneObject* focus = objectFocus ? objectFocus.get() : &object();
  float extent = 0.55f;
  // A collider's size replaces the default extent: bounds with extents.y = 2 give 1.5.
  if (objectFocus)
    if (auto* collider = objectFocus->getComponent<Collider>()) extent = 0.75f * collider->bounds().extents.y;
  // A larger smoothness lowers the second value: scale 1 with smoothness 2 gives 0.5. It is a
  // divisor, so it must not be zero.
  dofMaterial->setVector("_ObjectFocusParameter",
                         Vec4(focus->position().y - 0.25f, focus->localScale().y / smoothness, 1.0f, extent));
  dofMaterial->setFloat("_ForegroundBlurExtrude", foregroundBlurExtrude);
  dofMaterial->setVector("_InvRenderTargetSize",
                         Vec4(1.0f / float(source.width()), 1.0f / float(source.height()), 0.0f, 0.0f));

  // For a 1280-pixel-wide source, m1 and m2 are 1280, 640 or 426 wide at High, Medium and Low, and
  // l is 640, 320 or 213. The lower bound of 1 keeps a tiny picture from asking for an empty
  // image.
  const int d = divider(resolution);
  const int w = source.width(), h = source.height();
  auto f = r->getTemporary(w, h);
  auto m1 = r->getTemporary(std::max(1, w / d), std::max(1, h / d));
  auto m2 = r->getTemporary(std::max(1, w / d), std::max(1, h / d));
  auto l = r->getTemporary(std::max(1, w / (2 * d)), std::max(1, h / (2 * d)));
  for (Texture* t : {static_cast<Texture*>(&source), static_cast<Texture*>(f.get()), static_cast<Texture*>(m1.get()),
                     static_cast<Texture*>(m2.get()), static_cast<Texture*>(l.get())})
    t->filterMode = FilterMode::Bilinear;

  // Writes into `source` itself, because the steps below take it as their input.
  cornerQuad(*r, nullptr, &source, 3);
  drawSide(*r, source, *m1, *m2, *l, 0, "_TapLowBackground");
  f->discardContents();
  // The background has to be mixed into f now, since the second drawSide() call overwrites m1 and
  // m2.
  r->blit(&source, f.get(), dofMaterial.get(), visualize ? 2 : 0);
  // Reads f and writes `source`, so no image is read and written in the same pass.
  cornerQuad(*r, f.get(), &source, 5);
  drawSide(*r, source, *m1, *m2, *l, 1, "_TapLowForeground");
  r->blit(&source, &destination, dofMaterial.get(), visualize ? 1 : 4);
  // Released only here, after the last pass that may still read them.
  for (auto* t : {&f, &m1, &m2, &l}) r->releaseTemporary(*t);
}

COGMARCH_REGISTER(game::HeightDepthOfField)

}  // namespace game
