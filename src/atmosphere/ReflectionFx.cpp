/*
 * Draws the scene mirrored in one flat surface into a texture each frame. afterFrame picks the
 * surface, renderFor creates the hidden camera on first use and hands its texture to the
 * materials, and renderReflection works out the mirrored view and the clipped projection and
 * draws. start has to record the materials' own textures before the first reflection replaces
 * them, because onDisable puts those back. Culling is inverted on the renderer, not on the hidden
 * camera, so it must be switched back after the draw.
 */
#include "atmosphere/ReflectionFx.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/renderers.h"
#include "platform/render/view_math.h"

namespace game {

using namespace platform;

Mat4 reflectionMatrix(Vec4 plane) { return platform::planeReflection(plane); }

Mat4 obliqueProjection(const Mat4& projection, Vec4 plane) { return platform::obliqueNearPlane(projection, plane); }

void ReflectionFx::reflect(TypeBuilder<ReflectionFx>& t) {
  t.field("reflectiveObjects", &ReflectionFx::reflectiveObjects);
  t.field("reflectionMask", &ReflectionFx::reflectionMask);
  t.field("reflectiveMaterials", &ReflectionFx::reflectiveMaterials);
  t.field("replacementShader", &ReflectionFx::replacementShader);
  t.field("clearColor", &ReflectionFx::clearColor);
  t.field("reflectionSampler", &ReflectionFx::reflectionSampler);
  t.field("clipPlaneOffset", &ReflectionFx::clipPlaneOffset);
  t.state("reflectiveSurfaceHeight", &ReflectionFx::reflectiveSurfaceHeight);
  t.state("highQuality", &ReflectionFx::highQuality);
  t.state("oldpos", &ReflectionFx::oldpos);
  t.state("reflectionCamera", &ReflectionFx::reflectionCameraObject);
  t.state("helperCameras", &ReflectionFx::helperCameras);
  t.state("initialReflectionTextures", &ReflectionFx::initialReflectionTextures);
  t.message("HighQuality", &ReflectionFx::HighQuality);
}

Camera* ReflectionFx::reflectionCamera() const {
  return reflectionCameraObject ? reflectionCameraObject->getComponent<Camera>() : nullptr;
}

void ReflectionFx::start() {
  initialReflectionTextures.clear();
  // An empty material still takes a slot, so an index means the same material in both lists when
  // onDisable restores the textures.
  for (const auto& m : reflectiveMaterials) initialReflectionTextures.push_back(m ? m->texture(reflectionSampler) : nullptr);
  Renderer* r = engine().module<Renderer>();
  if (!r || !r->supportsRenderTextures()) setEnabled(false);
}

void ReflectionFx::onDisable() {
  for (size_t i = 0; i < reflectiveMaterials.size() && i < initialReflectionTextures.size(); ++i)
    if (reflectiveMaterials[i]) reflectiveMaterials[i]->setTexture(reflectionSampler, initialReflectionTextures[i]);
}

void ReflectionFx::afterFrame() {
  Camera* viewer = Camera::main(engine());
  if (!viewer) return;
  const Vec3 eye = viewer->object().position();
  SceneObject* nearest = nullptr;
  float best = 0;
  for (const ObjectRef& o : reflectiveObjects) {
    if (!o) continue;
    auto* renderer = o->getComponent<RendererComponent>();
    if (!renderer || !renderer->isVisible()) continue;
    const Vec3 d = o->position() - eye;
    // The squared distance orders the surfaces just as the real one would, without a square root.
    // It runs to the object's position, not its nearest edge, so a wide floor with a distant
    // origin can lose to a small one.
    const float dist = glm::dot(d, d);
    if (!nearest || dist < best) nearest = o.get(), best = dist;  // ties keep the earlier
  }
  if (!nearest) return;
  reflectiveSurfaceHeight = nearest;
  renderFor(*viewer);
  helperCameras.clear();
}

void ReflectionFx::renderFor(Camera& viewer) {
  // A viewer already served is not drawn twice before afterFrame clears the list.
  for (const ObjectRef& served : helperCameras)
    if (served.get() == &viewer.object()) return;
  helperCameras.emplace_back(&viewer.object());
  Camera* mirror = reflectionCamera();
  if (!mirror) {
    mirror = createReflectionCamera(viewer);
    // Assigned once, along with the camera: later frames draw into this same texture object and
    // only refresh its contents.
    for (const auto& m : reflectiveMaterials)
      if (m) m->setTexture(reflectionSampler, mirror->targetTexture);
  }
  renderReflection(viewer, *mirror);
}

Camera* ReflectionFx::createReflectionCamera(Camera& viewer) {
  const std::string name = object().name() + "Reflection" + viewer.object().name();
  engine().log().log("Cogmarch: created internal reflection camera " + name);
  SceneObject* o = engine().find(name);
  if (!o) o = engine().createObject(name);
  auto* mirror = o->getComponent<Camera>();
  if (!mirror) mirror = o->addComponent<Camera>();
  mirror->backgroundColor = clearColor;
  mirror->clearFlags = CameraClearFlags::SolidColor;
  mirror->backgroundColor = Color(0, 0, 0, 1);
  // Disabled because renderReflection draws it by hand, at the moment when culling is inverted.
  mirror->setEnabled(false);
  mirror->cullingMask = static_cast<uint32_t>(reflectionMask);
  // An existing texture is kept, so the viewer's size and highQuality count only when one is made.
  // A 1920 by 1080 view gives 960 by 540, or 1440 by 810 in high quality.
  if (!mirror->targetTexture) {
    const float scale = highQuality ? 0.75f : 0.5f;
    Renderer* r = engine().module<Renderer>();
    const RenderTextureFormat format = r && r->supportsRenderTextureFormat(RenderTextureFormat::RGB565)
                                           ? RenderTextureFormat::RGB565
                                           : RenderTextureFormat::Default;
    auto texture = std::make_shared<RenderTexture>(std::max(1, int(float(viewer.pixelWidth()) * scale)),
                                                   std::max(1, int(float(viewer.pixelHeight()) * scale)), 24, format);
    texture->setName(name);
    mirror->targetTexture = texture;
  }
  reflectionCameraObject = o;
  return mirror;
}

void ReflectionFx::renderReflection(Camera& viewer, Camera& mirror) {
  Renderer* r = engine().module<Renderer>();
  if (!r || !reflectiveSurfaceHeight) return;
  mirror.depthTextureMode = kDepthTextureNone;
  mirror.clearFlags = CameraClearFlags::SolidColor;
  mirror.backgroundColor = clearColor;
  // Mirroring reverses the winding of triangles, so without this the front faces would be culled
  // and the back faces drawn.
  r->setInvertCulling(true);

  const Vec3 angles = viewer.object().eulerAngles();
  mirror.object().setEulerAngles({-angles.x, angles.y, angles.z});
  mirror.object().setPosition(viewer.object().position());

  const Vec3 n = reflectiveSurfaceHeight->up();
  const Vec3 p = reflectiveSurfaceHeight->position();
  // The offset lifts the mirror plane along the normal. For a floor at height 2 facing up, an
  // offset of 0.07 gives d = -2.07, and an eye at height 5 is reflected to -0.86.
  const Vec4 plane(n, -glm::dot(n, p) - clipPlaneOffset);
  const Mat4 reflection = reflectionMatrix(plane);
  oldpos = viewer.object().position();
  const Vec3 reflected = Vec3(reflection * Vec4(oldpos, 1.0f));
  // The matrices apply from right to left: world points are mirrored first, then seen through the
  // viewer's own view.
  const Mat4 view = viewer.worldToCameraMatrix() * reflection;
  mirror.setWorldToCameraMatrix(view);

  // The clip plane is needed in the mirrored view's space. The point has w = 1 so that it is also
  // translated, the normal w = 0 so that it is not. Raising the point by clipPlaneOffset puts it
  // on the same plane the reflection uses.
  const Vec3 clipPoint = Vec3(view * Vec4(p + n * clipPlaneOffset, 1.0f));
  const Vec3 clipNormal = glm::normalize(Vec3(view * Vec4(n, 0.0f)));
  mirror.setProjectionMatrix(obliqueProjection(viewer.projectionMatrix(), Vec4(clipNormal, -glm::dot(clipPoint, clipNormal))));

  mirror.object().setPosition(reflected);
  mirror.object().setEulerAngles({-angles.x, angles.y, angles.z});
  if (replacementShader) mirror.renderWithShader(replacementShader, kReplacementTag);
  else mirror.render();
  r->setInvertCulling(false);
}

COGMARCH_REGISTER(game::ReflectionFx)

}  // namespace game
