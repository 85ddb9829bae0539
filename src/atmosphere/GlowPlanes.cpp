/*
 * Three independent components that turn, scale or tint glow planes while the game runs. Each
 * one's start() looks up the camera or player it depends on if none was set, and its everyFrame()
 * changes nothing while that reference is empty.
 */
#include "atmosphere/GlowPlanes.h"

#include "platform/core/math.h"
#include "platform/render/renderers.h"

namespace game {

using namespace platform;

void GlowPlaneOrient::reflect(TypeBuilder<GlowPlaneOrient>& t) { t.field("m_Camera", &GlowPlaneOrient::m_Camera); }

void GlowPlaneOrient::start() {
  if (!m_Camera) m_Camera = Camera::main(engine());
}

void GlowPlaneOrient::everyFrame() {
  if (!m_Camera) return;
  const SceneObject& cam = m_Camera->object();
  // Uses the camera's direction, not its position, so the plane stays parallel to the screen even
  // at the edge of the view.
  object().setRotation(lookRotation(-cam.forward(), cam.up()));
  if (SceneObject* first = object().child(0))
    if (auto* r = first->getComponent<RendererComponent>())
      if (auto m = r->material()) m->setColor(Color(0.0f));
}

void GlowPlane::reflect(TypeBuilder<GlowPlane>& t) {
  t.field("playerTransform", &GlowPlane::playerTransform);
  t.field("minGlow", &GlowPlane::minGlow);
  t.field("maxGlow", &GlowPlane::maxGlow);
  t.field("glowColor", &GlowPlane::glowColor);
  t.state("pos", &GlowPlane::pos_);
  t.state("scale", &GlowPlane::scale_);
  t.state("mat", &GlowPlane::mat_);
}

void GlowPlane::start() {
  if (!playerTransform)
    if (SceneObject* p = engine().findWithTag("Player")) playerTransform = p->handle();
  pos_ = object().position();
  // Kept as the full size, because everyFrame() overwrites the local scale.
  scale_ = object().localScale();
  if (auto* r = getComponent<RendererComponent>()) mat_ = r->material();
  // Stays off until onShown() switches it on, so a plane out of view does no work per frame.
  setEnabled(false);
}

void GlowPlane::everyFrame() {
  SceneObject* player = playerTransform.get();
  if (!player) return;
  Vec3 d3 = player->position() - pos_;
  float d = glm::length(Vec2(d3.x, d3.z));
  // Height is ignored. The plane is smallest at d = 0 and reaches its full scale at about 2.9
  // units, where d * 0.35 passes 1.
  object().setLocalScale(glm::mix(Vec3(minGlow), scale_, clamp01(d * 0.35f)));
  // With the default limits the tint factor is 0.2 up to 2 units away, 0.3 at 3 units and 0.5 from
  // 5 units on.
  if (mat_) mat_->setColor("_TintColor", glowColor * glm::clamp(d * 0.1f, minGlow, maxGlow));
}

void GlowPlaneAngleFade::reflect(TypeBuilder<GlowPlaneAngleFade>& t) {
  t.field("cameraTransform", &GlowPlaneAngleFade::cameraTransform);
  t.field("glowColor", &GlowPlaneAngleFade::glowColor);
  t.state("dot", &GlowPlaneAngleFade::dot_);
}

void GlowPlaneAngleFade::start() {
  if (!cameraTransform)
    if (Camera* cam = Camera::main(engine())) cameraTransform = cam->object().handle();
}

void GlowPlaneAngleFade::everyFrame() {
  // Looking straight along the plane's down axis gives 1.5 * 0.75 = 1.125; a dot product of 0.25
  // or less gives 0.
  if (SceneObject* cam = cameraTransform.get())
    dot_ = 1.5f * clamp01(glm::dot(cam->forward(), -object().up()) - 0.25f);
}

void GlowPlaneAngleFade::beforeRender(Camera&) {
  if (auto* r = getComponent<RendererComponent>())
    if (auto m = r->sharedMaterial()) m->setColor("_TintColor", glowColor * dot_);
}

COGMARCH_REGISTER(game::GlowPlaneOrient)
COGMARCH_REGISTER(game::GlowPlane)
COGMARCH_REGISTER(game::GlowPlaneAngleFade)

}  // namespace game
