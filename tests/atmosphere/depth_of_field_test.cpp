// The height depth of field as the render model records it: the work image sizes, the
// focus values, the passes drawn and the corner quad, and how it gives up.

#include "atmosphere/HeightDepthOfField.h"
#include "atmosphere_world.h"
#include "platform/device/device.h"
#include "atmosphere/PostEffects.h"
#include "platform/physics/physics.h"

#include <functional>

namespace {

using namespace platform;
using namespace atmosphere_test;
using game::DofResolution;
using game::HeightDepthOfField;

// The screen is set to 1280 by 720 here, over the base fixture's 1920 by 1080, and the camera
// stands at height 2; the image sizes and focus values expected below follow from these numbers.
struct DofTest : AtmosphereWorld {
  HeightDepthOfField* dof = nullptr;
  DofTest() {
    engine.module<Device>()->setScreenSize(1280, 720);
    cam->setPosition({0, 2, 0});
    dof = cam->addComponent<HeightDepthOfField>();
  }
  const ImageOp& last() { return screenOps().back(); }
};

TEST_F(DofTest, TheDividerSizesTheMediumAndLowImages) {
  struct Case { DofResolution r; int mw, mh, lw, lh; };
  // The medium image is the screen divided by 1, 2 or 3, and the low one is half of the medium.
  // For Low, 1280 / 3 is cut to 426 and 720 / 3 is 240, and halving gives 213 by 120.
  for (Case c : {Case{DofResolution::High, 1280, 720, 640, 360}, Case{DofResolution::Medium, 640, 360, 320, 180},
                 Case{DofResolution::Low, 426, 240, 213, 120}}) {
    SCOPED_TRACE(int(c.r));
    dof->resolution = c.r;
    frame();
    const ImageOp& out = last();
    ASSERT_EQ(out.kind, ImageOp::Kind::Blit);
    EXPECT_EQ(out.material.shaderName(), HeightDepthOfField::kShaderName);
    EXPECT_EQ(out.pass, 4);
    // The low image never reaches the final material here, so it is found by walking back: the
    // final blit names the foreground image, and the last operation drawn into that one names the
    // low image.
    auto m2 = std::dynamic_pointer_cast<RenderTexture>(out.material.texture("_TapLowForeground"));
    auto m1 = out.material.texture("_TapMedium");
    ASSERT_TRUE(m2 && m1);
    EXPECT_EQ(m2->width(), c.mw);
    EXPECT_EQ(m2->height(), c.mh);
    EXPECT_EQ(m1->width(), c.mw);
    ASSERT_FALSE(m2->operations().empty());
    const ImageOp& combine = m2->operations().back();
    EXPECT_EQ(combine.material.shaderName(), HeightDepthOfField::kBlurShaderName);
    EXPECT_EQ(combine.pass, 2);
    auto l = combine.material.texture("_TapLow");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->width(), c.lw);
    EXPECT_EQ(l->height(), c.lh);
    EXPECT_NE(out.material.texture("_TapLowBackground"), nullptr);
    // The work images have been handed back by the end of the frame, yet the recorded operations
    // can still be followed to them.
    EXPECT_EQ(renderer.temporariesInUse(), 0);
  }
}

TEST_F(DofTest, TheFocusIsTheOwnHeightWithoutAFocusObjectAndTheColliderWithOne) {
  frame();
  Vec4 p = last().material.vector("_ObjectFocusParameter");
  // Both focus heights lie 0.25 below the object they are taken from: 2 - 0.25 = 1.75 for the
  // camera itself, and 5 - 0.25 = 4.75 for the focus object further down.
  EXPECT_NEAR(p.x, 1.75f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f, 1e-5f);
  EXPECT_NEAR(p.z, 1.0f, 1e-5f);
  EXPECT_NEAR(p.w, 0.55f, 1e-5f);
  // Physics is installed only now that a collider is needed, so the frame above ran without the
  // fixture setting it up.
  installPhysics(engine);
  SceneObject* focus = engine.createObject("Focus");
  focus->setPosition({0, 5, 3});
  focus->setLocalScale({1, 3, 1});
  focus->addComponent<BoxCollider>()->setSize({1, 2, 1});
  dof->objectFocus = focus;
  dof->smoothness = 2;
  frame();
  p = last().material.vector("_ObjectFocusParameter");
  EXPECT_NEAR(p.x, 4.75f, 1e-5f);
  EXPECT_NEAR(p.y, 1.5f, 1e-5f);
  // The box is 2 high and scaled by 3, so its half height is 3 and the expected value is 2.25.
  EXPECT_NEAR(p.w, 0.75f * 3.0f, 1e-4f) << "three quarters of the scaled collider's half height";
  EXPECT_NEAR(last().material.vector("_InvRenderTargetSize").x, 1.0f / 1280, 1e-7f);
  EXPECT_NEAR(last().material.vector("_CameraWS").y, 2.0f, 1e-6f);
}

TEST_F(DofTest, TheCameraImageGetsTheFocusQuadThenTheSharpMixAndVisualizeSwapsThePasses) {
  for (bool visualize : {false, true}) {
    SCOPED_TRACE(visualize);
    dof->visualize = visualize;
    frame();
    const ImageOp& out = last();
    EXPECT_EQ(out.pass, visualize ? 1 : 4);
    // These are the operations recorded on the camera's image before the final blit read it; the
    // two quads are looked for there and not on the screen.
    ASSERT_TRUE(out.sourceOps);
    std::vector<const ImageOp*> quads;
    for (const ImageOp& op : *out.sourceOps)
      if (op.kind == ImageOp::Kind::Quads) quads.push_back(&op);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0]->pass, 3);
    EXPECT_EQ(quads[1]->pass, 5);
    // The corners go round the unit square from the origin, and z counts down from 3 to 0, giving
    // each corner a number of its own. The texture coordinates repeat x and y.
    const Vec3 corners[4] = {{0, 0, 3}, {1, 0, 2}, {1, 1, 1}, {0, 1, 0}};
    ASSERT_EQ(quads[1]->vertices.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(quads[1]->vertices[size_t(k)].position, corners[k]);
      EXPECT_EQ(quads[1]->vertices[size_t(k)].uv, Vec2(corners[k]));
    }
    auto f = std::dynamic_pointer_cast<RenderTexture>(quads[1]->material.texture(kMainTexture));
    ASSERT_TRUE(f);
    ASSERT_FALSE(f->operations().empty());
    // Visualize changes the pass that last filled this image, from 0 to 2, as well as the final
    // pass, from 4 to 1. The quads keep passes 3 and 5 either way.
    EXPECT_EQ(f->operations().back().pass, visualize ? 2 : 0);
  }
}

TEST_F(DofTest, ItGivesUpWithoutSupportAndSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(Renderer&)> off;
    const char* line;
  };
  // Each case takes away one ability and names the exact log line that must follow. Image effects
  // and render textures share one line, while depth textures and the shader have their own.
  const Case cases[] = {
      {"image effects", [](Renderer& r) { r.caps().imageEffects = false; }, game::PostEffects::kNoSupport},
      {"render textures", [](Renderer& r) { r.caps().renderTextures = false; }, game::PostEffects::kNoSupport},
      {"depth textures", [](Renderer& r) { r.caps().depthTextures = false; }, game::PostEffects::kNoDepth},
      {"the shader", [](Renderer& r) { Shader::find(r.engine(), HeightDepthOfField::kShaderName)->setSupported(false); },
       "The shader Hidden/HeightDepthOfField is not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each case keeps the ability taken away in one from carrying over into the
    // next.
    Engine e;
    Renderer& r = installRenderer(e);
    LogCapture log(e.log());
    // The ability has to be gone before the first frame runs, since that is the frame in which the
    // effect must switch itself off.
    c.off(r);
    auto* effect = e.createObject("Cam")->addComponent<HeightDepthOfField>();
    e.createObject("Cam")->addComponent<Camera>();
    e.runFrame(1.0f / 60);
    EXPECT_FALSE(effect->enabled());
    bool said = false;
    for (const auto& line : log.lines()) said |= line.text == c.line;
    EXPECT_TRUE(said);
  }
}

TEST_F(DofTest, SwitchingOffDropsBothMaterials) {
  frame();
  EXPECT_TRUE(dof->material() && dof->blurMaterial());
  dof->setEnabled(false);
  EXPECT_FALSE(dof->material());
  EXPECT_FALSE(dof->blurMaterial());
  // One more frame after switching on is enough to bring both materials back, so switching off is
  // not final.
  dof->setEnabled(true);
  frame();
  EXPECT_TRUE(dof->material() && dof->blurMaterial()) << "switched on again, it draws again";
  EXPECT_EQ(last().material.shaderName(), HeightDepthOfField::kShaderName);
}

}  // namespace
