// Materials: property round trips, shader defaults, snapshots, shared materials against a
// renderer's own instance, and the JSON loaders.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/scene/assets.h"

namespace platform {
namespace {

// Checks how a material stores its values, where it looks when a value is unset, and how it is
// shared, copied and loaded from JSON. A lookup tries the material first, then its shader's
// declared default, then a fixed fallback; the draw pass follows the shader in the same way until
// it is set. Tests use either built-in shaders found by name or the small one from tintShader,
// whose defaults are known exactly. Each test gets a fresh engine, so shaders and assets loaded in
// one do not reach the next.
struct MaterialFixture : ::testing::Test {
  Engine engine;
  // Members are initialised in declaration order, so this must stay below engine.
  Renderer& renderer = installRenderer(engine);

  // Builds a shader that is handed straight to a material and not registered with the engine.
  // Defaults are held as a Vec4 whatever the kind: a float sits in x, so _Power reads as 2, and
  // Vec4(0.5f) fills all four channels, alpha included.
  std::shared_ptr<Shader> tintShader() {
    auto s = std::make_shared<Shader>("Test/Tint");
    s->declare("_TintColor", ShaderPropertyKind::Color, Vec4(0.5f));
    s->declare("_Power", ShaderPropertyKind::Float, Vec4(2, 0, 0, 0));
    return s;
  }
};

TEST_F(MaterialFixture, EveryPropertyKindReadsBackWhatWasWritten) {
  auto m = Material::create(Shader::find(engine, "Surface/Lit"));
  auto tex = Texture2D::solid(Color(1, 0, 0, 1), 2, 2, "red");
  auto cube = std::make_shared<Cubemap>(8);
  // Starting from zeros makes the matrix differ from the identity that an unset matrix reads as,
  // so a lost write would show.
  Mat4 corners(0.0f);
  corners[0] = Vec4(1, 2, 3, 0);

  m->setColor("_TintColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
  m->setFloat("_DissolvePower", 0.75f);
  m->setVector("_Parameter", Vec4(0.0625f, 0, 0, 0.5f));
  m->setMatrix("_FrustumCornersWS", corners);
  m->setTexture("_NoiseTex", tex);
  m->setTexture("_Cube", cube);
  // No texture is assigned to _BumpMap here: offset and scale can be stored for a slot that has
  // none.
  m->setTextureOffset("_BumpMap", Vec2(0.25f, -1.9f));
  m->setTextureScale("_NoiseTex", Vec2(2, 3));
  m->setMainTextureOffset(Vec2(0.5f, 0));

  EXPECT_EQ(m->color("_TintColor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_FLOAT_EQ(m->getFloat("_DissolvePower"), 0.75f);
  EXPECT_EQ(m->vector("_Parameter"), Vec4(0.0625f, 0, 0, 0.5f));
  EXPECT_EQ(m->matrix("_FrustumCornersWS"), corners);
  EXPECT_EQ(m->texture("_NoiseTex"), tex);
  EXPECT_EQ(m->texture("_Cube"), cube);
  EXPECT_EQ(m->textureOffset("_BumpMap"), Vec2(0.25f, -1.9f));
  EXPECT_EQ(m->textureScale("_NoiseTex"), Vec2(2, 3));
  EXPECT_EQ(m->textureOffset("_NoiseTex"), Vec2(0, 0));  // the scale write kept the texture
  EXPECT_EQ(m->texture("_NoiseTex"), tex);
  EXPECT_EQ(m->mainTextureOffset(), Vec2(0.5f, 0));
  // Only the offset of the main texture was written, so its scale must still be the neutral (1,
  // 1).
  EXPECT_EQ(m->mainTextureScale(), Vec2(1, 1));
}

TEST_F(MaterialFixture, UnsetPropertiesFallBackToTheShaderThenToZero) {
  auto m = Material::create(tintShader());
  EXPECT_TRUE(m->hasProperty("_TintColor"));
  EXPECT_EQ(m->color("_TintColor"), Color(0.5f));
  EXPECT_FLOAT_EQ(m->getFloat("_Power"), 2.0f);
  EXPECT_FALSE(m->hasProperty("_Color"));
  // Neither the material nor tintShader has _Color, so the last fallback answers: zero in all four
  // channels, alpha included.
  EXPECT_EQ(m->color("_Color"), Color(0.0f));
  // The fallback for a matrix is the identity, not zero.
  EXPECT_EQ(m->matrix("_Anything"), Mat4(1.0f));
  EXPECT_EQ(m->texture("_MainTex"), nullptr);
  // Setting a property the shader lacks makes the material have it.
  m->setFloat("_Extra", 1);
  EXPECT_TRUE(m->hasProperty("_Extra"));
  // The built-in diffuse shader's main colour is white until set.
  EXPECT_EQ(Material::create(Shader::find(engine, "Surface/Lit"))->color(), Color(1.0f));
}

TEST_F(MaterialFixture, SnapshotsKeepTheValuesOfTheirMoment) {
  auto m = Material::create(tintShader(), "glow");
  m->setColor("_TintColor", Color(1, 0, 0, 1));
  // Taken between the two writes, so it must keep red although the material turns green
  // afterwards.
  MaterialSnapshot first = m->snapshot();
  m->setColor("_TintColor", Color(0, 1, 0, 1));
  MaterialSnapshot second = m->snapshot();
  EXPECT_EQ(first.color("_TintColor"), Color(1, 0, 0, 1));
  EXPECT_EQ(second.color("_TintColor"), Color(0, 1, 0, 1));
  EXPECT_EQ(first.getFloat("_Power"), 2.0f);  // defaults answer through snapshots too
  EXPECT_EQ(first.materialName, "glow");
  EXPECT_EQ(first.shaderName(), "Test/Tint");
}

TEST_F(MaterialFixture, BuiltInShadersDeclareTheirPassAndMainProperties) {
  struct Case {
    const char* shader;
    DrawPass pass;
    const char* colour;  // the property that tints it
  } cases[] = {
      {"Surface/Lit", DrawPass::Opaque, "_Color"},         {"Surface/Lit Fast", DrawPass::Opaque, "_Color"},
      {"Surface/Cutout", DrawPass::Cutout, "_Color"},      {"Self-Illumin/Diffuse", DrawPass::Opaque, "_Color"},
      {"Transparent/Diffuse", DrawPass::Blended, "_Color"}, {"Sprite/Additive", DrawPass::Blended, "_TintColor"},
      {"Sprite/Blended", DrawPass::Blended, "_TintColor"}, {"Text/Glyphs", DrawPass::Blended, "_Color"},
  };
  for (const Case& c : cases) {
    auto s = Shader::find(engine, c.shader);
    // Fatal, because the next lines dereference the shader.
    ASSERT_TRUE(s) << c.shader;
    EXPECT_EQ(s->drawPass(), c.pass) << c.shader;
    EXPECT_TRUE(s->findProperty(c.colour)) << c.shader;
    EXPECT_TRUE(s->findProperty(kMainTexture)) << c.shader;
  }
  EXPECT_FLOAT_EQ(Material::create(Shader::find(engine, "Surface/Cutout"))->getFloat(kAlphaCutProperty), 0.5f);
  // Surface/Unlit stays out of the table because only its pass is checked here, not its
  // properties.
  EXPECT_EQ(Shader::find(engine, "Surface/Unlit")->drawPass(), DrawPass::Opaque);

  auto plain = engine.assets().get<Material>(kPlainMaterial);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->shader()->name(), kLitShader);
  EXPECT_EQ(plain->color(), Color(1.0f));
  auto font = engine.assets().get<Font>("Default");
  ASSERT_TRUE(font && font->material);
  EXPECT_EQ(font->material->name(), kTextInkMaterial);
  EXPECT_EQ(font->material->shader()->name(), kTextShader);
}

TEST_F(MaterialFixture, DrawPassComesFromTheShaderUnlessSet) {
  auto m = Material::create(Shader::find(engine, "Transparent/Diffuse"));
  EXPECT_EQ(m->drawPass(), DrawPass::Blended);
  m->setDrawPass(DrawPass::Overlay);
  EXPECT_EQ(m->drawPass(), DrawPass::Overlay);
  EXPECT_EQ(Material::copyOf(*m)->drawPass(), DrawPass::Overlay);  // copies keep the choice
  EXPECT_EQ(m->snapshot().drawPass, DrawPass::Overlay);
  m->resetDrawPass();
  EXPECT_EQ(m->drawPass(), DrawPass::Blended);
  // The pass is read from the shader at each call, not copied when the material is created, so a
  // change on the shader shows at once.
  m->shader()->setDrawPass(DrawPass::Cutout);  // followed again once reset
  EXPECT_EQ(m->drawPass(), DrawPass::Cutout);
  // The shader belongs to the engine and other materials may follow it, so its own pass is put
  // back.
  m->shader()->setDrawPass(DrawPass::Blended);
}

TEST_F(MaterialFixture, SharedMaterialChangesReachEveryUserAndOwnInstancesStayApart) {
  auto shared = Material::create(Shader::find(engine, "Surface/Lit"), "cookShadersCover");
  // Each call makes a separate cube whose renderer points at the one shared material; the slot
  // holds a reference, not a copy.
  auto make = [&](const char* name) {
    SceneObject* o = createPrimitive(engine, PrimitiveKind::Cube);
    o->setName(name);
    auto* r = o->getComponent<MeshRenderer>();
    r->setSharedMaterial(shared);
    return r;
  };
  MeshRenderer* a = make("a");
  MeshRenderer* b = make("b");
  MeshRenderer* c = make("c");

  // Writing the shared material shows on every renderer that uses it.
  a->sharedMaterial()->setColor("_TintColor", Color(0, 0, 0, 1));
  EXPECT_EQ(b->sharedMaterial()->color("_TintColor"), Color(0, 0, 0, 1));

  // The first access to a renderer's own material makes a copy for that renderer only.
  auto own = c->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "cookShadersCover (Instance)");
  EXPECT_EQ(own->color("_TintColor"), Color(0, 0, 0, 1));  // copied as it was
  // Writing to the copy must not reach the shared material, whose main colour still reads as the
  // shader's default white.
  own->setColor(Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(shared->color(), Color(1.0f));
  EXPECT_EQ(c->material(), own);        // later accesses give the same copy
  EXPECT_EQ(c->sharedMaterial(), own);  // and it now sits in the slot
  EXPECT_TRUE(c->hasOwnMaterial());
  EXPECT_FALSE(a->hasOwnMaterial());
  // Written after the copy was made, so the copy has no _Y and reads the fallback 0 instead of 3.
  shared->setFloat("_Y", 3);
  EXPECT_FLOAT_EQ(own->getFloat("_Y"), 0.0f);  // no longer follows the shared asset

  // An assigned material is the renderer's own: no further copy.
  auto decal = Material::copyOf(*shared);
  // Assigning replaces a's slot alone, so b keeps the shared material.
  a->setMaterial(decal);
  EXPECT_EQ(a->material(), decal);
  EXPECT_EQ(b->sharedMaterial(), shared);
}

TEST_F(MaterialFixture, LoadsMaterialsShadersAndTexturesFromDescriptions) {
  std::string err;
  // A property is described either by its kind as a plain string or by an object with a type and
  // an optional default.
  auto shader = engine.assets().load("shader", "Hidden/TestBloom",
                                     {{"properties", {{"_Bloom", "texture"}, {"_Parameter", {{"type", "vector"}}},
                                                      {"_ColorMix", {{"type", "color"}, {"default", {1, 1, 1, 1}}}}}},
                                      {"passes", 6},
                                      {"drawPass", "Background"},
                                      {"supported", false},
                                      {"tags", {{"Reflection", "RenderReflectionOpaque"}}}},
                                     err);
  ASSERT_TRUE(shader) << err;
  auto s = std::dynamic_pointer_cast<Shader>(shader);
  EXPECT_EQ(s->passCount(), 6);
  EXPECT_EQ(s->drawPass(), DrawPass::Background);
  EXPECT_FALSE(s->isSupported());
  EXPECT_EQ(s->tag("Reflection"), "RenderReflectionOpaque");
  // Loading also registers the shader under its name, which lets the material below refer to it.
  EXPECT_EQ(Shader::find(engine, "Hidden/TestBloom"), s);

  // Must be loaded before the material, which looks the texture up by name; an unknown name is an
  // error.
  ASSERT_TRUE(engine.assets().load("texture", "noise", {{"width", 64}, {"height", 64}, {"color", {0.5, 0.5, 0.5}}}, err)) << err;
  auto mat = std::dynamic_pointer_cast<Material>(engine.assets().load(
      "material", "bloomMat",
      {{"shader", "Hidden/TestBloom"},
       {"color", {1, 0, 0}},
       {"floats", {{"_Y", 2.5}}},
       {"textures", {{"_NoiseTex", {{"texture", "noise"}, {"offset", {0.5, 0}}, {"scale", {2, 2}}}}}},
       {"drawPass", "Overlay"}},
      err));
  ASSERT_TRUE(mat) << err;
  // The description gave three components, and alpha was filled in as 1.
  EXPECT_EQ(mat->color(), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(mat->getFloat("_Y"), 2.5f);
  EXPECT_EQ(mat->texture("_NoiseTex")->width(), 64);
  EXPECT_EQ(mat->textureOffset("_NoiseTex"), Vec2(0.5f, 0));
  EXPECT_EQ(mat->textureScale("_NoiseTex"), Vec2(2, 2));
  // The material's own drawPass wins over the Background its shader declares.
  EXPECT_EQ(mat->drawPass(), DrawPass::Overlay);
  // The material's description does not mention _ColorMix, so this value comes from the default in
  // the loaded shader.
  EXPECT_EQ(mat->color("_ColorMix"), Color(1.0f));
}

TEST_F(MaterialFixture, BadDescriptionsAreReportedNotGuessed) {
  struct Case {
    const char* kind;
    nlohmann::json desc;
    // A fragment the message must contain, not the whole text, so wording around it may change.
    const char* error;
  };
  // Each description has one mistake. Draw passes go by name, so the number 3000 is refused just
  // like the unknown name Transparent. The mesh has a single vertex, which makes 0 the only valid
  // index and the 1 in its triangle out of range.
  const Case cases[] = {
      {"material", {{"shader", "No/Such"}}, "unknown shader"},
      {"material", {{"color", {1, 1, 1}}}, "needs a \"shader\""},
      {"material", {{"shader", "Surface/Lit"}, {"textures", {{"_MainTex", "missing"}}}}, "unknown texture"},
      {"material", {{"shader", "Surface/Lit"}, {"color", "red"}}, "color"},
      {"shader", {{"properties", {{"_X", "colour"}}}}, "unknown type"},
      {"shader", {{"drawPass", "Transparent"}}, "unknown draw pass"},
      {"material", {{"shader", "Surface/Lit"}, {"drawPass", 3000}}, "unknown draw pass"},
      {"texture", {{"width", 0}}, "positive"},
      {"mesh", {{"vertices", {{0, 0, 0}}}, {"triangles", {0, 0, 1}}}, "out of range"},
      {"cubemap", {{"faces", {{1, 1, 1}}}}, "6 colours"},
  };
  for (auto& c : cases) {
    // A fresh string for each case, so a message left by an earlier one cannot satisfy the check.
    std::string err;
    EXPECT_FALSE(engine.assets().load(c.kind, "bad", c.desc, err)) << c.kind << " " << c.desc.dump();
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
  // Unknown names stay unknown (no shader is made up from a name alone).
  EXPECT_EQ(Shader::find(engine, "Hidden/Nothing"), nullptr);
}

}  // namespace
}  // namespace platform
