// Render components and assets as scene files describe them, and as template copies.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/scene/scene_store.h"

namespace platform {
namespace {

// Loads a scene from JSON text and checks that its components, assets and drawn frame match the
// description, then checks that a spawned copy of an object keeps its material apart from the
// original's. The text below feeds the first test: the loaded fields are compared, one frame runs,
// and the renderer's record for the main camera is read back. The second test builds its object in
// code instead. Both install a renderer in the engine before they touch render components or
// shaders.
const char* kScene = R"({
  "assets": {
    "texture": {"grain": {"width": 64, "height": 64, "color": [0.5, 0.5, 0.5, 1], "filter": "Point"}},
    "shader": {"Test/Cover": {"properties": {"_TintColor": "color"}, "drawPass": "Blended"}},
    "material": {"coverMat": {"shader": "Test/Cover", "colors": {"_TintColor": [0, 0, 0, 1]},
                              "textures": {"_MainTex": {"texture": "grain", "scale": [2, 2]}}}}
  },
  "objects": [
    {"name": "Main Camera", "position": [0, 1, 0], "components": [
      {"type": "Camera", "main": true, "fieldOfView": 50, "clearFlags": "SolidColor", "backgroundColor": [1, 1, 1, 1],
       "depthTextureMode": 1, "cullingMask": 4294966783, "rect": {"x": 0, "y": 0, "width": 1, "height": 1}}
    ]},
    {"name": "Cover", "position": [0, 1, 4], "components": [
      {"type": "MeshFilter", "mesh": "Cube"},
      {"type": "MeshRenderer", "materials": ["coverMat"]}
    ]},
    {"name": "Hint", "position": [0.01, 0.1, 0], "components": [
      {"type": "ScreenText", "text": "<", "font": "Default", "anchor": "UpperLeft"}
    ]},
    {"name": "Lamp", "components": [{"type": "Light", "kind": "Spot", "intensity": 2}]}
  ]
})";

TEST(SceneRender, ComponentsAndAssetsLoadFromASceneAndDraw) {
  Engine engine;
  Renderer& renderer = installRenderer(engine);
  SceneLoadReport report = engine.scenes().loadFromJson(nlohmann::json::parse(kScene), "render-test");
  ASSERT_TRUE(report.ok()) << report.errors.front();

  Camera* cam = Camera::main(engine);
  ASSERT_TRUE(cam);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 50);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(cam->depthTextureMode, kDepthTextureDepth);
  // 4294966783 is 0xFFFFFDFF, every bit of 32 set except bit 9, so the JSON number has to arrive
  // as an unsigned 32-bit value without losing its top bit.
  EXPECT_EQ(cam->cullingMask, ~(1u << 9));

  auto* cover = engine.find("Cover")->getComponent<MeshRenderer>();
  auto mat = engine.assets().get<Material>("coverMat");
  EXPECT_EQ(cover->sharedMaterial(), mat);  // the asset itself, not a copy
  EXPECT_EQ(mat->color("_TintColor"), Color(0, 0, 0, 1));
  EXPECT_EQ(mat->mainTexture()->filterMode, FilterMode::Point);
  EXPECT_EQ(mat->mainTextureScale(), Vec2(2, 2));

  // The draw record and the visibility checked below are results of this frame, so it has to run
  // first.
  engine.runFrame(1.0f / 60.0f);
  const CameraRender* r = renderer.lastRender(*cam);
  ASSERT_TRUE(r);
  // Cover is the one object with a mesh; Hint lands in the overlays and Lamp in the lights. The
  // size is asserted because the next lines index element 0.
  ASSERT_EQ(r->draws.size(), 1u);
  EXPECT_EQ(r->draws[0].objectName, "Cover");
  EXPECT_EQ(r->draws[0].drawPass, DrawPass::Blended);
  ASSERT_EQ(r->overlays.size(), 1u);
  EXPECT_EQ(r->overlays[0].text, "<");
  EXPECT_TRUE(cover->isVisible());
  ASSERT_EQ(r->lights.size(), 1u);
  EXPECT_EQ(r->lights[0].kind, LightKind::Spot);
  EXPECT_FLOAT_EQ(r->lights[0].intensity, 2);
}

TEST(SceneRender, ACopyOfARendererMakesItsOwnInstanceAndSharesTheAsset) {
  Engine engine;
  installRenderer(engine);
  auto shared = Material::create(Shader::find(engine, "Surface/Lit"), "flash");
  SceneObject* original = createPrimitive(engine, PrimitiveKind::Quad);
  auto* r = original->getComponent<MeshRenderer>();
  r->setSharedMaterial(shared);
  // Calling material() puts a private instance into the renderer's slot, which is why the copy's
  // sharedMaterial() below equals own and not shared.
  auto own = r->material();
  own->setColor("_TintColor", Color(1, 0, 0, 1));

  SceneObject* copy = engine.spawn(*original);
  auto* rc = copy->getComponent<MeshRenderer>();
  // The copy starts from the original's slot ...
  EXPECT_EQ(rc->sharedMaterial(), own);
  // ... but its own material is a copy of its own, so writes stay apart.
  auto copyOwn = rc->material();
  EXPECT_NE(copyOwn, own);
  copyOwn->setColor("_TintColor", Color(0, 1, 0, 1));
  EXPECT_EQ(own->color("_TintColor"), Color(1, 0, 0, 1));
  // Unlike the material, the mesh stays one object used by both.
  EXPECT_EQ(copy->getComponent<MeshFilter>()->sharedMesh, original->getComponent<MeshFilter>()->sharedMesh);
}

}  // namespace
}  // namespace platform
