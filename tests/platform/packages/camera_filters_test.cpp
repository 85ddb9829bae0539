// The camera filters: each switches its full-screen pass by its enabled flag, takes its
// strength and centre from the scene, and passes the picture on when effects are missing.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/packages/camera_filters.h"
#include "platform/render/render.h"
#include "platform/scene/scene_store.h"

namespace platform {
namespace {

struct FilterFixture : ::testing::Test {
  Engine engine;
  // Member order matters: the renderer is installed into an engine that already exists, and the
  // log capture needs that engine too.
  Renderer& renderer = installRenderer(engine);
  LogCapture log{engine.log()};

  // A main camera with the scene's filter entry on it.
  Camera* load(const Json& filter) {
    Json eye = Json::object();
    eye["name"] = "Eye";
    eye["components"] = Json::array({Json{{"type", "Camera"}, {"main", true}}, filter});
    Json doc = Json::object();
    doc["objects"] = Json::array({eye});
    auto report = engine.scenes().loadFromJson(doc, "filters");
    EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
    // Gives null when the scene has no main camera, so a test that cannot go on without one checks
    // the result first.
    return Camera::main(engine);
  }
  void frame() { engine.runFrame(1.0f / 60.0f); }
  // Needs at least one frame to have run, as there is no last operation before that. Fetch it
  // again after each frame instead of keeping the reference.
  const ImageOp& lastScreenOp() { return renderer.screen().operations().back(); }
};

TEST_F(FilterFixture, EachFilterDrawsThroughItsOwnShaderWithTheSceneValuesWhileEnabled) {
  struct Case {
    const char* type;
    Json fields;
    const char* shader;
    const char* strengthProperty;
    float strength;
  };
  const Case cases[] = {
      {"RadialBlur", {{"strength", 0.8}, {"center", {0.25, 0.75}}}, RadialBlur::kShaderName, "_Strength", 0.8f},
      {"ChromaticDistortion", {{"amount", 0.05}, {"center", {0.25, 0.75}}}, ChromaticDistortion::kShaderName,
       "_Amount", 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Json entry = c.fields;
    entry["type"] = c.type;
    // Starting disabled shows that the flag from the scene is honoured before any code touches the
    // component.
    entry["enabled"] = false;  // the scene decides the first state; the game switches it
    Camera* cam = load(entry);
    ASSERT_NE(cam, nullptr);
    Component* filter = cam->object().getComponent(c.type);
    ASSERT_NE(filter, nullptr);

    frame();
    EXPECT_TRUE(renderer.frames().at(0).hooks.empty());
    // With no filter at work, the last thing on the screen is the scene itself, with no extra blit
    // after it.
    EXPECT_EQ(lastScreenOp().kind, ImageOp::Kind::Scene);

    filter->setEnabled(true);
    frame();
    // The exact list also shows that the filter loaded by the previous round is gone.
    EXPECT_EQ(renderer.frames().at(0).hooks, std::vector<std::string>{c.type});
    const ImageOp& op = lastScreenOp();
    ASSERT_EQ(op.kind, ImageOp::Kind::Blit);
    EXPECT_EQ(op.material.shaderName(), c.shader);
    EXPECT_FLOAT_EQ(op.material.getFloat(c.strengthProperty), c.strength);
    // The two centre values from the scene fill x and y of the shader's vector; the other two stay
    // 0.
    EXPECT_EQ(op.material.vector("_Center"), Vec4(0.25f, 0.75f, 0, 0));

    filter->setEnabled(false);
    frame();
    EXPECT_TRUE(renderer.frames().at(0).hooks.empty());
  }
}

TEST_F(FilterFixture, AChangeOfStrengthShowsInTheNextFrame) {
  Camera* cam = load({{"type", "RadialBlur"}});
  auto* blur = cam->object().getComponent<RadialBlur>();
  frame();
  EXPECT_FLOAT_EQ(lastScreenOp().material.getFloat("_Strength"), 0.5f);  // the default
  // Written straight to the field with no call to announce it, so the pass has to read the value
  // anew each frame.
  blur->strength = 0.1f;
  frame();
  EXPECT_FLOAT_EQ(lastScreenOp().material.getFloat("_Strength"), 0.1f);
}

TEST_F(FilterFixture, WithoutImageEffectsThePictureIsPassedOnUnchanged) {
  Camera* cam = load({{"type", "RadialBlur"}});
  // Switched off after the load, so the filter must look at the capability when it draws and not
  // just when it is enabled.
  renderer.caps().imageEffects = false;
  frame();
  // The hook still runs without effects. It has to hand the picture on itself, or the screen would
  // be left without one.
  ASSERT_EQ(renderer.frames().at(0).hooks, std::vector<std::string>{"RadialBlur"});
  const ImageOp& op = lastScreenOp();
  EXPECT_EQ(op.kind, ImageOp::Kind::Blit);
  EXPECT_FALSE(op.material.valid());  // a plain copy
  // The path without effects must also give back any temporary target it took.
  EXPECT_EQ(renderer.temporariesInUse(), 0);
  (void)cam;
}

}  // namespace
}  // namespace platform
