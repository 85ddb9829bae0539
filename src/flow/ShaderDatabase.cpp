/*
 * Hides the view behind a tinted cube parented to this object, while shaders are drawn for the
 * first time or while a white fade runs. onCreate() makes the black cover, startTimed() passes it
 * to warmUp(), and warmUp() fades and destroys it. WhiteIn() and WhiteOut() each make and destroy
 * a cover of their own. All covers share the cookShadersCover material, so tint() recolours every
 * one of them at once.
 */
#include "flow/ShaderDatabase.h"

#include "platform/device/device.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/primitives.h"
#include "platform/render/renderer.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace game {

using platform::Color;
using platform::ObjectRef;
using platform::Routine;
using platform::SceneObject;

void ShaderDatabase::reflect(platform::TypeBuilder<ShaderDatabase>& t) {
  t.field("shaders", &ShaderDatabase::shaders);
  t.field("cookShadersOnMobiles", &ShaderDatabase::cookShadersOnMobiles);
  t.field("cookShadersCover", &ShaderDatabase::cookShadersCover);
  t.state("cookShadersObject", &ShaderDatabase::cookShadersObject);
  t.state("warmUpCover", &ShaderDatabase::warmUpCover_);
  t.message("WhiteIn", &ShaderDatabase::WhiteIn);
  t.message("WhiteOut", &ShaderDatabase::WhiteOut);
}

void ShaderDatabase::onCreate() {
  if (auto* device = engine().module<platform::Device>()) device->setSleepTimeout(0);
  // With warm-up disabled no black cover is made; the white fades still work, since they create
  // their own.
  if (!cookShadersOnMobiles) return;
  if (!cookShadersCover || !cookShadersCover->hasProperty(kTintColor))
    engine().log().warning(
        "Twinlever: the CookShadersCover material needs a _TintColor property to properly hide the cooking process",
        ObjectRef(&object()));
  warmUpCover_ = createCover();
  // The cover is opaque black from creation on, before warmUp() has drawn anything.
  tint(Color(0, 0, 0, 1));
}

namespace {
// The covers are pictures only. A collider in front of the lens would catch the pointer
// and, under a player body, become part of it.
SceneObject* pictureCube(platform::Engine& engine, SceneObject& camera, const char* name) {
  SceneObject* cube = platform::createPrimitive(engine, platform::PrimitiveKind::Cube, &camera);
  cube->setName(name);
  for (auto* c : cube->getComponents<platform::Collider>()) cube->removeComponentNow(c);
  return cube;
}
}  // namespace

ObjectRef ShaderDatabase::createCover() {
  // Without a renderer the reference stays empty, yet the white fades still run for their full
  // time.
  if (!engine().module<platform::Renderer>()) return {};
  SceneObject* cover = pictureCube(engine(), object(), "CookShadersCover");
  // The cover must use this very material, because tint() changes the colour there and not on the
  // cube.
  if (auto* r = cover->getComponent<platform::MeshRenderer>()) r->setSharedMaterial(cookShadersCover);
  cover->setLocalPosition({0, 0, 1.55f});
  // Turned half a circle about the view axis, then stretched to the screen's shape.
  cover->setLocalRotation(platform::identityQuat());
  cover->rotate(platform::Vec3(0, 0, 1), 180.0f, platform::Space::Self);
  platform::Vec3 scale(1.5f);
  // Gives a cover 1.5 * 1.6 = 2.4 wide and 1.5 high.
  scale.x *= 1.6f;
  cover->setLocalScale(scale);
  cookShadersObject = ObjectRef(cover);
  return cookShadersObject;
}

void ShaderDatabase::tint(Color c) {
  if (cookShadersCover) cookShadersCover->setColor(kTintColor, c);
}

Routine ShaderDatabase::startTimed() {
  // A white fade started before now has its own cover: the warm-up ends only the black one.
  if (cookShadersOnMobiles) co_await warmUp(warmUpCover_);
}

Routine ShaderDatabase::warmUp(ObjectRef cover) {
  // With nothing to compile the cover goes at once, without the fade.
  if (shaders.empty()) {
    engine().destroy(cover);
    co_return;
  }
  // createCover() makes no cover without a renderer, so there is none to remove here.
  if (!engine().module<platform::Renderer>()) co_return;

  auto material = platform::Material::create(shaders[0], "CookShadersMaterial");
  SceneObject* cubeObject = pictureCube(engine(), object(), "CookShadersCube");
  // At depth 4 the cube lies behind the cover at 1.55, so it is drawn but stays hidden.
  cubeObject->setLocalPosition({0, 0, 4});
  ObjectRef cube(cubeObject);
  co_await platform::nextFrame();

  // One shader per frame: each draws once and gets compiled then, behind the cover.
  for (size_t i = 0; i < shaders.size(); ++i) {
    // The cube is checked on each pass because it may have been destroyed while the routine was
    // suspended. An empty shader entry changes nothing but still takes its frame.
    if (shaders[i] && cube) {
      material->setShader(shaders[i]);
      if (auto* r = cube->getComponent<platform::MeshRenderer>()) r->setMaterial(material);
    }
    co_await platform::nextFrame();
  }

  engine().destroy(cube);
  material.reset();
  co_await platform::nextFrame();

  float alpha = 1;
  for (;;) {
    // Scaled by frame time, the fade takes about 2 s at any frame rate: a 0.02 s frame lowers
    // alpha by 0.01.
    alpha -= 0.5f * engine().time().deltaTime;
    tint(Color(0, 0, 0, alpha));
    // Tested after tinting, so the last step is applied too; alpha may end slightly below 0.
    if (alpha <= 0) break;
    co_await platform::nextFrame();
  }
  engine().destroy(cover);
}

Routine ShaderDatabase::WhiteIn() {
  ObjectRef cover = createCover();
  float alpha = 1;
  // The shared material may still hold the colour of an earlier fade, so it is set before the
  // first frame is awaited.
  tint(Color(1, 1, 1, alpha));
  co_await platform::nextFrame();
  for (;;) {
    alpha -= 0.25f * engine().time().deltaTime;
    tint(Color(1, 1, 1, alpha));
    if (alpha <= 0) break;
    co_await platform::nextFrame();
  }
  engine().destroy(cover);
}

Routine ShaderDatabase::WhiteOut() {
  ObjectRef cover = createCover();
  float alpha = 0;
  tint(Color(1, 1, 1, alpha));
  co_await platform::nextFrame();
  for (;;) {
    alpha += 0.25f * engine().time().deltaTime;
    tint(Color(1, 1, 1, alpha));
    // The cover is destroyed once alpha reaches 1, so the white lasts no longer than the fade
    // itself.
    if (alpha >= 1) break;
    co_await platform::nextFrame();
  }
  engine().destroy(cover);
}

}  // namespace game

COGMARCH_REGISTER(game::ShaderDatabase)
