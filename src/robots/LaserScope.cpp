/*
 * Draws the laser line, its moving texture and the dot at its end. A routine started once lets the
 * scroll rate and the minimum width wander, and everyFrame reads both when it animates the
 * material and width. The frame's ray hit then sets the length of the line, the texture tiling and
 * the place of the dot.
 */
#include "robots/LaserScope.h"

#include <algorithm>

namespace game {

using platform::Vec2;
using platform::Vec3;

void LaserScope::reflect(platform::TypeBuilder<LaserScope>& t) {
  t.field("scrollSpeed", &LaserScope::scrollSpeed);
  t.field("pulseSpeed", &LaserScope::pulseSpeed);
  t.field("noiseSize", &LaserScope::noiseSize);
  t.field("maxWidth", &LaserScope::maxWidth);
  t.field("minWidth", &LaserScope::minWidth);
  t.field("pointer", &LaserScope::pointer);
  t.state("lRenderer", &LaserScope::lRenderer);
  t.state("aniTime", &LaserScope::aniTime);
  t.state("aniDir", &LaserScope::aniDir);
  t.state("raycast", &LaserScope::raycast);
}

void LaserScope::start() {
  lRenderer = getComponent<platform::LineRenderer>();
  if (platform::LineRenderer* line = lRenderer.get()) {
    // The line runs from the gun along its own forward axis.
    line->useWorldSpace = false;
    // everyFrame moves point 1, so the line needs at least two points.
    if (line->positionCount() < 2) line->setPositionCount(2);
  }
  aniTime = 0;
  startRoutine(ChoseNewAnimationTargetCoroutine(), "ChoseNewAnimationTargetCoroutine");
  raycast = getComponent<PerFrameRaycast>();
}

platform::Routine LaserScope::ChoseNewAnimationTargetCoroutine() {
  platform::Random& random = engine().random();
  for (;;) {
    // Each draw moves the value a tenth of the way, so the speed drifts instead of jumping: from
    // 1, a draw of 1.5 gives 1.05. Starting at 1, it stays between 0.5 and 1.5.
    aniDir = aniDir * 0.9f + random.range(0.5f, 1.5f) * 0.1f;
    co_await platform::nextFrame();
    // This overwrites the configured minWidth, which is therefore only a starting value: from 0.2,
    // a draw of 1 gives 0.36.
    minWidth = minWidth * 0.8f + random.range(0.1f, 1.0f) * 0.2f;
    co_await platform::wait(2.0 * random.value());
  }
}

void LaserScope::showPointer(bool on) {
  if (platform::SceneObject* dot = pointer.get())
    if (auto* r = dot->getComponent<platform::RendererComponent>()) r->setEnabled(on);
}

void LaserScope::everyFrame() {
  platform::LineRenderer* line = lRenderer.get();
  if (!line) return;
  const float now = static_cast<float>(engine().time().time);
  std::shared_ptr<platform::Material> material = line->material();
  if (material) {
    Vec2 offset = material->mainTextureOffset();
    // Added up frame by frame, so a change of aniDir alters the speed without shifting the
    // texture. The noise texture scrolls the opposite way.
    offset.x += engine().time().deltaTime * aniDir * scrollSpeed;
    material->setMainTextureOffset(offset);
    material->setTextureOffset(kNoiseTexture, Vec2(-now * aniDir * scrollSpeed, 0));
  }
  // The pulse runs between 0 and 1 but is held at minWidth or above: with 0.2 and a maxWidth of
  // 0.5 the line is 0.1 to 0.5 wide.
  float width = std::max(minWidth, platform::pingPong(now * pulseSpeed, 1.0f)) * maxWidth;
  line->setWidth(width, width);

  RayHitInfo hit = raycast ? raycast->GetHitInfo() : RayHitInfo();
  float length = hit ? hit.distance : kOpenRange;
  line->setPosition(1, Vec3(0, 0, length));
  if (material) {
    Vec2 scale = material->mainTextureScale();
    // Tiling grows with the length so that the pattern keeps its size: 200 m gives 20 repeats, 10
    // m gives one.
    scale.x = 0.1f * length;
    material->setMainTextureScale(scale);
    material->setTextureScale(kNoiseTexture, Vec2(0.1f * length * noiseSize, noiseSize));
  }
  showPointer(bool(hit));
  if (!hit) return;
  if (platform::SceneObject* dot = pointer.get()) {
    // Just off the surface, towards the gun, lying flat on it.
    dot->setPosition(hit.point + (object().position() - hit.point) * 0.01f);
    dot->setRotation(platform::lookRotation(hit.normal, object().up()));
    Vec3 euler = dot->eulerAngles();
    euler.x = 90;
    dot->setEulerAngles(euler);
  }
}

}  // namespace game

COGMARCH_REGISTER(game::LaserScope)
