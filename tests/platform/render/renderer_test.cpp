// The Renderer module: visibility notifications, will-render calls and their material
// snapshots, the render-image hook chain, temporaries, blits and immediate quads.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace platform {
namespace {

// Records visibility notifications and will-render calls; optionally runs a callback.
class Watcher : public Component {
public:
  static constexpr const char* kTypeName = "TestRenderWatcher";
  static void reflect(TypeBuilder<Watcher>&) {}
  // Holds both kinds of call in the order they arrived, so a test can check their sequence as well
  // as their number. Tests clear it between frames.
  std::vector<std::string> heard;
  // May stay empty; beforeRender checks it first, because calling an empty std::function throws.
  std::function<void(Camera&)> onRender;
  void onShown() override { heard.push_back("visible"); }
  void onHidden() override { heard.push_back("invisible"); }
  void beforeRender(Camera& c) override {
    // Noted before the callback runs, together with the camera's name, so that calls from several
    // cameras can be told apart.
    heard.push_back("will-render " + c.object().name());
    if (onRender) onRender(c);
  }
};

// A render-image hook whose work is whatever the test says.
class Hook : public Component {
public:
  // This is the name a hook is listed under in a camera render's hooks.
  static constexpr const char* kTypeName = "TestImageHook";
  static void reflect(TypeBuilder<Hook>&) {}
  // Must be set before the next frame: onCameraImage calls it unchecked, and an empty
  // std::function throws std::bad_function_call.
  std::function<void(RenderTexture&, RenderTexture&)> work;
  void onCameraImage(RenderTexture& src, RenderTexture& dst) override { work(src, dst); }
};

// Behaves like Hook but carries its own type name, so two hooks on the same camera can be told
// apart in the recorded list.
class OtherHook : public Hook {
public:
  static constexpr const char* kTypeName = "TestOtherImageHook";
  static void reflect(TypeBuilder<OtherHook>&) {}
};

struct RenderFixture : ::testing::Test {
  // The screen size is fixed at 640 x 480 because the tests on screen elements work out pixel
  // positions from it.
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 640;
    c.screenHeight = 480;
    return c;
  }()};
  // Members are initialised in the order they are declared and destroyed in reverse. The engine
  // therefore has to stay above the renderer and the log capture, which both refer to it.
  Renderer& renderer = installRenderer(engine);
  // Starts after the renderer is installed, so messages from the set-up are not counted by the
  // tests that look for warnings.
  LogCapture log{engine.log()};

  // An unturned camera looks along +z, as the tests rely on: an object at z = 10 is in front of a
  // camera at the origin. Angles are in degrees.
  Camera* camera(const std::string& name, Vec3 pos = Vec3(0), Vec3 euler = Vec3(0)) {
    SceneObject* o = engine.createObject(name);
    o->setPosition(pos);
    o->setEulerAngles(euler);
    return o->addComponent<Camera>();
  }
  // Renamed after creation, since draws are recognised by object name. The cube keeps the
  // primitive's own material until a test replaces it.
  MeshRenderer* cube(const std::string& name, Vec3 pos) {
    SceneObject* o = createPrimitive(engine, PrimitiveKind::Cube);
    o->setName(name);
    o->setPosition(pos);
    return o->getComponent<MeshRenderer>();
  }
  void frame() { engine.runFrame(1.0f / 60.0f); }
};

TEST_F(RenderFixture, BecameVisibleAndInvisibleFollowTheFrustumAndTheRendererState) {
  camera("cam");
  MeshRenderer* r = cube("box", {0, 0, 10});
  auto* w = r->object().addComponent<Watcher>();
  w->setEnabled(false);  // notifications reach disabled components

  // One change to the scene, followed by a frame, with the exact notifications and the visibility
  // expected after it.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> heard;
    bool visible;
  };
  // The steps build on each other, each starting from the state the one before left, so they
  // cannot be reordered freely. Switching the renderer off, for example, needs the box to have
  // been moved back into view.
  const Step steps[] = {
      {"in view", [] {}, {"visible"}, true},
      {"still in view: nothing new", [] {}, {}, true},
      {"moved behind the camera", [&] { r->object().setPosition({0, 0, -10}); }, {"invisible"}, false},
      {"back in view", [&] { r->object().setPosition({0, 0, 10}); }, {"visible"}, true},
      {"renderer switched off", [&] { r->setEnabled(false); }, {"invisible"}, false},
      {"renderer back on", [&] { r->setEnabled(true); }, {"visible"}, true},
      {"layer left out of the culling mask", [&] { r->object().setLayer(8); }, {"invisible"}, false},
  };
  auto* cam = engine.find("cam")->getComponent<Camera>();
  // Every layer except 8. The box starts on another layer, so the mask only matters in the last
  // step, when it moves to layer 8.
  cam->cullingMask = ~(1u << 8);
  for (auto& s : steps) {
    // Emptied first, so the list holds only what this step caused, and nothing at all when
    // visibility did not change.
    w->heard.clear();
    s.act();
    frame();
    // The comparison is exact, so it also shows that the disabled watcher gets no will-render
    // call, although the camera draws the box in several of the steps.
    EXPECT_EQ(w->heard, s.heard) << s.what;
    EXPECT_EQ(r->isVisible(), s.visible) << s.what;
  }
}

TEST_F(RenderFixture, OneCameraSeeingItIsEnoughAndEachCameraGetsItsOwnWillRender) {
  camera("front");
  // From z = 20, turned half round, this camera looks back along -z and sees the box at z = 10
  // from the other side.
  camera("back", {0, 0, 20}, {0, 180, 0});
  camera("away", {0, 0, 0}, {0, 90, 0});
  MeshRenderer* r = cube("box", {0, 0, 10});
  auto* w = r->object().addComponent<Watcher>();
  frame();
  // Two cameras see the box, but it became visible only once, and that notification precedes the
  // will-render calls. The third camera looks away and makes no call.
  EXPECT_EQ(w->heard, (std::vector<std::string>{"visible", "will-render front", "will-render back"}));
  // A camera that sees nothing still leaves a record of its render.
  EXPECT_EQ(renderer.frames().size(), 3u);
  engine.find("front")->setActive(false);
  engine.find("back")->setActive(false);
  w->heard.clear();
  frame();
  // Only the camera that looks away is left, so the box turns invisible, again with a single
  // notification.
  EXPECT_EQ(w->heard, (std::vector<std::string>{"invisible"}));
}

TEST_F(RenderFixture, EachDrawCarriesTheMaterialAsItsWillRenderCallLeftIt) {
  // A blinking glow writes its shared material in will-render; a second camera sees a
  // different value in the same frame.
  Camera* a = camera("a");
  Camera* b = camera("b", {0, 0, 20}, {0, 180, 0});
  MeshRenderer* r = cube("glow", {0, 0, 10});
  auto shared = Material::create(Shader::find(engine, "Surface/Lit"), "glowMat");
  r->setSharedMaterial(shared);
  auto* w = r->object().addComponent<Watcher>();
  // Both cameras write to the same material object, 1 for the first and 2 for the other, between
  // the two renders of one frame.
  w->onRender = [&](Camera& c) { shared->setFloat("_SelfIllumStrength", &c == a ? 1.0f : 2.0f); };
  frame();
  const CameraRender* ra = renderer.lastRender(*a);
  const CameraRender* rb = renderer.lastRender(*b);
  ASSERT_TRUE(ra && rb);
  ASSERT_EQ(ra->draws.size(), 1u);
  ASSERT_EQ(rb->draws.size(), 1u);
  // The draw holds a snapshot of the material. If it merely pointed to the shared one, both
  // cameras' draws would show 2, the value written last.
  EXPECT_FLOAT_EQ(ra->draws[0].material.getFloat("_SelfIllumStrength"), 1.0f);
  EXPECT_FLOAT_EQ(rb->draws[0].material.getFloat("_SelfIllumStrength"), 2.0f);
  EXPECT_EQ(ra->draws[0].objectName, "glow");
  EXPECT_EQ(ra->draws[0].material.materialName, "glowMat");
}

TEST_F(RenderFixture, DrawsGoPassByPassOpaqueOnesNearToFarBlendedOnesFarToNear) {
  camera("cam");
  auto glass = Material::create(Shader::find(engine, "Transparent/Diffuse"), "glass");
  auto leaves = Material::create(Shader::find(engine, "Surface/Cutout"), "leaves");
  auto sky = Material::create(Shader::find(engine, "Surface/Unlit"), "sky");
  // The pass is set on the material and overrides what the shader would give: the sky uses the
  // same shader as the sign, yet one is drawn first and the other last.
  sky->setDrawPass(DrawPass::Background);
  auto sign = Material::create(Shader::find(engine, "Surface/Unlit"), "sign");
  sign->setDrawPass(DrawPass::Overlay);
  // The cubes are created in mixed order, so the expected order cannot come from the order of
  // creation. They stand behind one another on the camera's axis, and being covered by a nearer
  // cube does not remove a draw.
  cube("far opaque", {0, 0, 30});
  cube("near sign", {0, 0, 3})->setSharedMaterial(sign);
  cube("near opaque", {0, 0, 5});
  cube("far glass", {0, 0, 25})->setSharedMaterial(glass);
  cube("far leaves", {0, 0, 22})->setSharedMaterial(leaves);
  cube("sky", {0, 0, 40})->setSharedMaterial(sky);
  cube("near glass", {0, 0, 8})->setSharedMaterial(glass);
  cube("far sign", {0, 0, 12})->setSharedMaterial(sign);
  cube("near leaves", {0, 0, 7})->setSharedMaterial(leaves);
  frame();
  std::vector<std::string> order;
  for (auto& d : renderer.frames().at(0).draws) order.push_back(d.objectName);
  // Background comes first, then opaque (z = 5, 30), cutout (7, 22), blended (25, 8) and overlay
  // (12, 3). Blended surfaces mix with what is already in the image, so the farther one has to be
  // drawn before the nearer.
  EXPECT_EQ(order, (std::vector<std::string>{"sky", "near opaque", "far opaque", "near leaves", "far leaves", "far glass",
                                             "near glass", "far sign", "near sign"}));
  EXPECT_EQ(renderer.frames().at(0).draws.front().drawPass, DrawPass::Background);
}

// Draws at the same distance in the same pass keep the order they were found in: renderers
// in the order they came, a renderer's material slots in slot order.
TEST_F(RenderFixture, DrawsAtTheSameDistanceKeepRendererAndSlotOrder) {
  camera("cam");
  auto first = Material::create(Shader::find(engine, "Surface/Lit"), "first");
  auto second = Material::create(Shader::find(engine, "Surface/Lit"), "second");
  // Two material slots give two draws. The three cubes are equally far from the camera, whether
  // measured along its axis (10) or in a straight line (the square root of 101), so distance
  // cannot decide between them.
  cube("a", {-1, 0, 10})->setSharedMaterials({first, second});
  cube("b", {1, 0, 10})->setSharedMaterial(second);
  cube("c", {0, 1, 10})->setSharedMaterial(first);
  frame();
  std::vector<std::string> order;
  for (auto& d : renderer.frames().at(0).draws) order.push_back(d.objectName + "/" + d.material.materialName);
  // The materials alternate in this order, so draws are not regrouped by material when their
  // distances tie.
  EXPECT_EQ(order, (std::vector<std::string>{"a/first", "a/second", "b/second", "c/first"}));
}

// A renderer remembers its filter and its world box between frames; every change that moves
// the box or swaps the mesh must show in the next frame's culling and draw.
TEST_F(RenderFixture, CullingAndDrawsFollowThePoseTheMeshAndTheFilter) {
  camera("cam");
  MeshRenderer* r = cube("box", {0, 0, 10});
  SceneObject& box = r->object();
  SceneObject* parent = engine.createObject("parent");
  box.setParent(parent);
  // Both copies have the cube's geometry, so a swap between them can only be recognised by the
  // mesh pointer in the draw.
  auto own = std::make_shared<Mesh>(*r->drawnMesh());
  auto other = std::make_shared<Mesh>(*r->drawnMesh());
  struct Step {
    const char* what;
    std::function<void()> act;
    bool drawn;
  };
  // Each step changes one thing and leaves the rest as it was. With the parent at z = -20, the box
  // at local z = 10 lands at -10. Scaled by 40, it reaches from z = -10 to 30 and stays in view.
  // The bounds moved to z = -30 hide the object although its vertices have not moved, so culling
  // goes by the mesh's box and not by its vertices.
  const Step steps[] = {
      {"in view", [] {}, true},
      {"moved behind the camera", [&] { box.setPosition({0, 0, -10}); }, false},
      {"back in view", [&] { box.setPosition({0, 0, 10}); }, true},
      {"its parent moved it behind the camera", [&] { parent->setPosition({0, 0, -20}); }, false},
      {"its parent moved it back", [&] { parent->setPosition({0, 0, 0}); }, true},
      {"grown so large it reaches behind the camera", [&] { box.setLocalScale(Vec3(40)); }, true},
      {"back to its size", [&] { box.setLocalScale(Vec3(1)); }, true},
      {"its own mesh", [&] { box.getComponent<MeshFilter>()->setMesh(own); }, true},
      {"that mesh's box moved behind the camera", [&] { own->setBounds(Bounds({0, 0, -30}, Vec3(1))); }, false},
      {"its box worked out from the vertices again", [&] { own->recalculateBounds(); }, true},
      {"another mesh", [&] { box.getComponent<MeshFilter>()->sharedMesh = other; }, true},
      {"the filter removed", [&] { box.removeComponentNow(box.getComponent<MeshFilter>()); }, false},
      {"a filter added with the mesh", [&] { box.addComponent<MeshFilter>()->sharedMesh = other; }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    frame();
    const auto& draws = renderer.frames().at(0).draws;
    // A fatal check, since draws[0] is read below whenever a draw is expected.
    ASSERT_EQ(draws.size(), s.drawn ? 1u : 0u);
    if (!s.drawn) continue;
    const Mesh* mesh = box.getComponent<MeshFilter>()->sharedMesh.get();
    EXPECT_EQ(draws[0].mesh.get(), mesh);
    // Worked out afresh from the current mesh and pose, so a box remembered from an earlier frame
    // would not match.
    const Bounds expected = transformBounds(mesh->bounds(), box.localToWorld());
    EXPECT_EQ(draws[0].worldBounds.center, expected.center);
    EXPECT_EQ(draws[0].worldBounds.extents, expected.extents);
    // The component's own answer has to agree with the box stored in the draw.
    EXPECT_EQ(r->worldBounds().center, expected.center);
  }
}

// Image effects work on the world only: the camera's screen texts and pictures are drawn over
// the chain's result, so a blur or a colour split never makes them hard to read.
TEST_F(RenderFixture, ScreenElementsGoOverTheImageEffectsNotThroughThem) {
  Camera* cam = camera("cam");
  auto filter = Material::create(Shader::find(engine, "Surface/Lit"), "filter");
  auto* hook = cam->object().addComponent<Hook>();
  hook->work = [&](RenderTexture& src, RenderTexture& dst) {
    ASSERT_FALSE(src.operations().empty());
    // The image handed to the hook holds only the world part of the scene; the text has not been
    // drawn into it.
    EXPECT_EQ(src.operations().back().parts, ImageOp::Parts::World);
    renderer.blit(&src, &dst, filter.get(), 0);
  };
  engine.createObject("Objective")->addComponent<ScreenText>()->text = "Find the key";
  frame();
  const auto& ops = renderer.screen().operations();
  // The hook's blit comes first and the overlays follow as a second operation on the same screen,
  // so the filter cannot touch them.
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, ImageOp::Kind::Blit);
  EXPECT_EQ(ops[1].kind, ImageOp::Kind::Scene);
  EXPECT_EQ(ops[1].parts, ImageOp::Parts::Overlays);
  // Points at the camera's record in the frame list, which is where the overlays are taken from.
  EXPECT_EQ(ops[1].sceneIndex, 0u);
  ASSERT_NE(renderer.lastRender(*cam), nullptr);
  EXPECT_EQ(renderer.lastRender(*cam)->overlays.size(), 1u);
}

TEST_F(RenderFixture, HooksRunInComponentOrderEachOutputFeedingTheNext) {
  Camera* cam = camera("cam");
  auto first = Material::create(Shader::find(engine, "Surface/Lit"), "first");
  auto second = Material::create(Shader::find(engine, "Surface/Lit"), "second");
  std::vector<std::string> order;
  // Kept only to compare addresses: the second hook's source must be the very image the first one
  // wrote to.
  RenderTexture* firstOut = nullptr;
  auto* h1 = cam->object().addComponent<Hook>();
  h1->work = [&](RenderTexture& src, RenderTexture& dst) {
    order.push_back("first");
    ASSERT_FALSE(src.operations().empty());
    EXPECT_EQ(src.operations().back().kind, ImageOp::Kind::Scene);  // the camera's image
    renderer.blit(&src, &dst, first.get(), 1);
    firstOut = &dst;
  };
  // Placed between the two active hooks, so the test also shows that the chain closes over a
  // disabled one: the second hook gets the first one's output.
  auto* disabled = cam->object().addComponent<Hook>();
  disabled->work = [&](RenderTexture&, RenderTexture&) { order.push_back("disabled"); };
  disabled->setEnabled(false);
  auto* h2 = cam->object().addComponent<OtherHook>();
  h2->work = [&](RenderTexture& src, RenderTexture& dst) {
    order.push_back("second");
    EXPECT_EQ(&src, firstOut);  // the first hook's output
    renderer.blit(&src, &dst, second.get(), 0);
    EXPECT_EQ(&dst, &renderer.screen());  // the last hook writes the camera's target
  };
  frame();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(renderer.frames().at(0).hooks, (std::vector<std::string>{"TestImageHook", "TestOtherImageHook"}));
  const auto& ops = renderer.screen().operations();
  // The scene and the first hook's blit went into intermediate images, so only the last hook's
  // blit reaches the screen.
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, ImageOp::Kind::Blit);
  EXPECT_EQ(ops[0].material.materialName, "second");
  EXPECT_EQ(ops[0].pass, 0);
  // The intermediate images of the chain have been given back by the end of the frame.
  EXPECT_EQ(renderer.temporariesInUse(), 0);
  EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(RenderFixture, WithoutHooksTheSceneGoesStraightToTheTarget) {
  Camera* cam = camera("cam");
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(1, 1, 1, 1);
  auto rt = std::make_shared<RenderTexture>(320, 240, 24);
  rt->setName("reflection");
  cam->targetTexture = rt;
  frame();
  // Clearing is recorded ahead of the scene; in the other order it would wipe out what was drawn.
  ASSERT_EQ(rt->operations().size(), 2u);
  EXPECT_EQ(rt->operations()[0].kind, ImageOp::Kind::Clear);
  EXPECT_EQ(rt->operations()[0].clearColor, Color(1, 1, 1, 1));
  EXPECT_EQ(rt->operations()[1].kind, ImageOp::Kind::Scene);
  EXPECT_EQ(renderer.frames().at(0).targetName, "reflection");
  // A camera with its own target leaves the screen untouched.
  EXPECT_TRUE(renderer.screen().operations().empty());
}

TEST_F(RenderFixture, BlitBindsTheSourceAsMainTextureAndQuadsRecordTheirCorners) {
  auto src = renderer.getTemporary(64, 64);
  auto dst = renderer.getTemporary(64, 64);
  auto m = Material::create(Shader::find(engine, "Surface/Lit"), "fx");
  renderer.blit(src.get(), dst.get(), m.get(), 3);
  // The blit leaves the source bound in the caller's material, not just in the recorded copy.
  EXPECT_EQ(m->texture(kMainTexture), src);
  ASSERT_EQ(dst->operations().size(), 1u);
  EXPECT_EQ(dst->operations()[0].material.texture(kMainTexture), src);
  EXPECT_EQ(dst->operations()[0].sourceName, src->name());
  // The destination stays the active target after the blit, which is why the quads below are
  // recorded into dst without naming it.
  EXPECT_EQ(renderer.activeTarget(), dst.get());

  // A corner quad in the orthographic 0..1 set-up, z carrying the corner number.
  renderer.pushMatrices();
  // Sits between the push and the pop so that the orthographic projection does not outlast these
  // quads.
  renderer.loadOrthographic();
  renderer.beginQuads(*m, 5);
  const std::pair<Vec2, Vec3> corners[] = {{{0, 0}, {0, 0, 3}}, {{1, 0}, {1, 0, 2}}, {{1, 1}, {1, 1, 1}}, {{0, 1}, {0, 1, 0}}};
  for (auto& [uv, p] : corners) {
    // The coordinate applies to the vertex that follows, so it has to be set before each vertex
    // call.
    renderer.texCoord(uv);
    renderer.vertex(p);
  }
  renderer.endQuads();
  renderer.popMatrices();
  EXPECT_EQ(renderer.projection(), Mat4(1.0f));
  ASSERT_EQ(dst->operations().size(), 2u);
  const ImageOp& q = dst->operations()[1];
  EXPECT_EQ(q.kind, ImageOp::Kind::Quads);
  EXPECT_EQ(q.pass, 5);
  ASSERT_EQ(q.vertices.size(), 4u);
  EXPECT_EQ(q.vertices[0].position, Vec3(0, 0, 3));
  EXPECT_EQ(q.vertices[2].uv, Vec2(1, 1));
  // The operation keeps the projection that was in force when the quads were drawn, although the
  // matrices have been popped since.
  EXPECT_EQ(q.projection, orthographicProjection(0, 1, 0, 1, -100, 100));
  renderer.releaseTemporary(src);
  renderer.releaseTemporary(dst);
}

TEST_F(RenderFixture, TemporariesAreReusedByMatchingSizeAndLeaksAreReclaimed) {
  auto a = renderer.getTemporary(480, 270, 0, RenderTextureFormat::RGB565);
  renderer.releaseTemporary(a);
  auto b = renderer.getTemporary(480, 270, 0, RenderTextureFormat::RGB565);
  // A released image of the same size, depth and format is handed out again instead of a new one
  // being made.
  EXPECT_EQ(a, b);
  auto c = renderer.getTemporary(480, 270, 0, RenderTextureFormat::RGB565);
  EXPECT_NE(b, c);  // b is still in use
  // The size matches but the format does not, so this has to be a separate image.
  auto d = renderer.getTemporary(480, 270, 0, RenderTextureFormat::Default);
  EXPECT_NE(d, b);
  EXPECT_TRUE(b->isTemporary());
  // a and b are the same image, so b, c and d make three.
  EXPECT_EQ(renderer.temporariesInUse(), 3);
  frame();  // nobody released them
  // The test still holds pointers to these images, so being in use depends on release or reclaim,
  // not on who refers to them.
  EXPECT_EQ(renderer.temporariesInUse(), 0);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "not released"));
  engine.runFrames(20);
  EXPECT_EQ(renderer.temporaryPoolSize(), 0);  // unused images go after a while
}

TEST_F(RenderFixture, ReplacementRendersDrawOnlyTaggedMaterialsThroughTheReplacement) {
  auto tagged = std::make_shared<Shader>("Test/Floor");
  // The tag name is what renderWithShader looks for below. The other cube keeps its default
  // material, whose shader lacks it, and is left out.
  tagged->setTag("Reflection", "RenderReflectionOpaque");
  auto replacement = std::make_shared<Shader>("Test/ReflectionReplacement");
  cube("tagged", {0, 0, 10})->setSharedMaterial(Material::create(tagged));
  cube("plain", {0, 0, 12});
  Camera* refl = camera("refl");
  refl->setEnabled(false);  // renders only on request
  frame();
  // A disabled camera leaves no record in an ordinary frame, so the single record found below
  // comes from the explicit request.
  EXPECT_TRUE(renderer.frames().empty());
  refl->renderWithShader(replacement, "Reflection");
  ASSERT_EQ(renderer.frames().size(), 1u);
  const CameraRender& r = renderer.frames()[0];
  EXPECT_TRUE(r.onRequest);
  ASSERT_EQ(r.draws.size(), 1u);
  EXPECT_EQ(r.draws[0].objectName, "tagged");
  // The draw is of the tagged object but carries the replacement's shader in place of its own.
  EXPECT_EQ(r.draws[0].material.shaderName(), "Test/ReflectionReplacement");
  EXPECT_EQ(r.replacementTag, "Reflection");
}

TEST_F(RenderFixture, LightsAndScreenElementsAreRecordedPerCamera) {
  Camera* cam = camera("cam");
  // The two masks complement each other, so anything on layer 9 is seen by the second camera only,
  // and everything else by the first only.
  cam->cullingMask = ~(1u << 9);  // everything but the overlay layer
  Camera* overlay = camera("overlay");
  overlay->cullingMask = 1u << 9;
  overlay->depth = 1;
  auto* lamp = engine.createObject("lamp")->addComponent<Light>();
  lamp->intensity = 0.5f;
  SceneObject* arrow = engine.createObject("Right Arrow");
  arrow->setLayer(9);
  // Screen elements are placed by fractions of the screen: 0.99 * 640 = 633.6 pixels across and
  // 0.1 * 480 = 48 pixels up.
  arrow->setPosition({0.99f, 0.1f, 0});
  auto* text = arrow->addComponent<ScreenText>();
  text->text = ">";
  text->anchor = TextAnchor::UpperRight;
  frame();
  const CameraRender* main = renderer.lastRender(*cam);
  const CameraRender* over = renderer.lastRender(*overlay);
  ASSERT_TRUE(main && over);
  EXPECT_TRUE(main->overlays.empty());
  ASSERT_EQ(over->overlays.size(), 1u);
  EXPECT_EQ(over->overlays[0].text, ">");
  // Anchored upper right at x 0.99 of 640 and y 0.1 of 480 (pixels, bottom-left origin).
  EXPECT_NEAR(over->overlays[0].screenRect.xMax(), 0.99f * 640, 1e-3f);
  EXPECT_NEAR(over->overlays[0].screenRect.yMax(), 0.1f * 480, 1e-3f);
  ASSERT_EQ(main->lights.size(), 1u);
  EXPECT_FLOAT_EQ(main->lights[0].intensity, 0.5f);
  // The lamp is absent from the next frame's record as soon as its component is switched off.
  lamp->setEnabled(false);
  frame();
  EXPECT_TRUE(renderer.lastRender(*cam)->lights.empty());
}

// The window draws from the records alone, so each draw must carry what its picture needs,
// as the component held it when the frame was drawn.
TEST_F(RenderFixture, RecordedFramesCarryEverythingLinesParticlesAndTextNeed) {
  Camera* cam = camera("cam");
  auto monitor = std::make_shared<RenderTexture>(32, 32);
  monitor->setName("Monitor");
  Camera* security = camera("security");
  security->targetTexture = monitor;
  // An empty mask draws no objects, but the camera still renders and its record names the monitor
  // as target.
  security->cullingMask = 0;
  auto sprites = Material::create(Shader::find(engine, "Sprite/Additive"), "sparks");

  SceneObject* arc = engine.createObject("arc");
  arc->setPosition({0, 1, 5});  // local points: the record holds them in the world
  auto* line = arc->addComponent<LineRenderer>();
  line->setSharedMaterial(sprites);
  line->useWorldSpace = false;
  line->positions = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  line->setWidth(0.25f, 0.05f);
  line->setColors(Color(1, 1, 1, 1), Color(1, 0.2f, 0.2f, 0.5f));

  SceneObject* smoke = engine.createObject("smoke");
  smoke->setPosition({2, 0, 6});
  auto* system = smoke->addComponent<ParticleSystem>();
  system->playOnAwake = false;
  system->startColor = Color(0.9f, 0.9f, 1, 0.5f);
  system->startSize = 0.35f;
  system->material = sprites;
  system->emit(5);
  SceneObject* dust = engine.createObject("dust");
  dust->setPosition({-2, 0, 6});
  auto* emitter = dust->addComponent<ParticleEmitter>();
  // Turns continuous emission off, so that the particles come from the explicit emitCount call
  // below.
  emitter->emit = false;
  emitter->minSize = 0.1f;
  emitter->maxSize = 0.6f;
  emitter->rndVelocity = Vec3(1.0f);
  emitter->material = sprites;
  emitter->emitCount(4);

  auto font = std::make_shared<Font>();
  font->size = 20;
  font->advance = 0.5f;
  font->lineHeight = 1.5f;
  SceneObject* signObject = engine.createObject("sign");
  signObject->setPosition({0, 2, 8});
  auto* sign = signObject->addComponent<TextMesh>();
  sign->text = "COGMARCH\nЖук";
  sign->font = font;
  sign->characterSize = 0.2f;
  sign->lineSpacing = 1.25f;
  sign->anchor = TextAnchor::MiddleCenter;
  sign->alignment = TextAlignment::Center;
  sign->color = Color(1, 0.9f, 0.3f, 1);

  SceneObject* captionObject = engine.createObject("caption");
  captionObject->setPosition({0.02f, 0.06f, 0});
  auto* caption = captionObject->addComponent<ScreenText>();
  caption->text = "lower left";
  caption->fontSize = 24;  // the font is missing: laid out as the default font would be
  caption->lineSpacing = 2;
  caption->anchor = TextAnchor::LowerLeft;
  caption->alignment = TextAlignment::Right;
  caption->color = Color(0.6f, 1, 0.6f, 1);
  frame();

  const CameraRender* rec = renderer.lastRender(*cam);
  ASSERT_TRUE(rec);
  // No target means the camera draws to the screen.
  EXPECT_FALSE(rec->target);
  ASSERT_TRUE(renderer.lastRender(*security));
  EXPECT_EQ(renderer.lastRender(*security)->target, monitor);
  // Finds the first draw of the named object in the main camera's record, or null if there is
  // none. The pointer leads into that record, so it is good only as long as the record itself.
  auto drawOf = [&](const std::string& name) -> const DrawRecord* {
    for (const DrawRecord& d : rec->draws)
      if (d.objectName == name) return &d;
    return nullptr;
  };

  const DrawRecord* l = drawOf("arc");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->kind, DrawRecord::Kind::Line);
  EXPECT_EQ(l->points, (std::vector<Vec3>{{-1, 1, 5}, {0, 2, 5}, {1, 1, 5}}));
  EXPECT_FLOAT_EQ(l->startWidth, 0.25f);
  EXPECT_FLOAT_EQ(l->endWidth, 0.05f);
  EXPECT_EQ(l->startColor, Color(1, 1, 1, 1));
  EXPECT_EQ(l->endColor, Color(1, 0.2f, 0.2f, 0.5f));
  EXPECT_EQ(l->material.materialName, "sparks");

  // Points at the components' live particles, which have not changed since the frame was drawn, so
  // the recorded ones must match them one by one.
  const std::pair<const char*, const std::vector<Particle>*> particleKinds[] = {{"smoke", &system->particles()},
                                                                                 {"dust", &emitter->particles()}};
  for (auto& [name, live] : particleKinds) {
    const DrawRecord* d = drawOf(name);
    ASSERT_TRUE(d) << name;
    EXPECT_EQ(d->kind, DrawRecord::Kind::Particles) << name;
    EXPECT_EQ(d->drawPass, DrawPass::Blended) << name;
    ASSERT_EQ(d->particles.size(), live->size()) << name;
    ASSERT_FALSE(live->empty()) << name;
    for (size_t i = 0; i < live->size(); ++i) {
      EXPECT_EQ(d->particles[i].position, (*live)[i].position) << name << " " << i;
      EXPECT_FLOAT_EQ(d->particles[i].size, (*live)[i].size) << name << " " << i;
      EXPECT_EQ(d->particles[i].color, (*live)[i].color) << name << " " << i;
    }
  }
  EXPECT_NE(drawOf("dust")->particles[0].size, drawOf("dust")->particles[1].size);  // each its own

  const DrawRecord* t = drawOf("sign");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->kind, DrawRecord::Kind::Text);
  EXPECT_EQ(t->text, "COGMARCH\nЖук");
  EXPECT_EQ(t->textLayout.fontPixels, 20);  // the font's own size
  EXPECT_FLOAT_EQ(t->textLayout.advance, 0.5f);
  EXPECT_FLOAT_EQ(t->textLayout.lineHeight, 1.5f);
  EXPECT_FLOAT_EQ(t->textLayout.lineSpacing, 1.25f);
  EXPECT_EQ(t->textLayout.anchor, TextAnchor::MiddleCenter);
  EXPECT_EQ(t->textLayout.alignment, TextAlignment::Center);
  // A tenth of the character size: 0.2 gives 0.02 metres for each font pixel.
  EXPECT_FLOAT_EQ(t->metresPerPixel, 0.02f);
  EXPECT_EQ(t->textSize, sign->sizeInMetres());
  // The first line has eight characters, the second three. Eight times an advance of 0.5 on a 20
  // pixel font is 80 pixels, and at 0.02 metres each that makes 1.6 metres. The second line's
  // letters take two bytes each in UTF-8.
  EXPECT_NEAR(t->textSize.x, 8 * 0.5f * 20 * 0.02f, 1e-5f);  // eight characters on the widest line
  EXPECT_EQ(t->color, Color(1, 0.9f, 0.3f, 1));
  EXPECT_EQ(t->localToWorld, signObject->localToWorld());

  ASSERT_EQ(rec->overlays.size(), 1u);
  const OverlayRecord& o = rec->overlays[0];
  EXPECT_EQ(o.kind, OverlayRecord::Kind::Text);
  EXPECT_EQ(o.text, "lower left");
  EXPECT_EQ(o.textLayout.fontPixels, 24);
  // With no font set, the layout values are those of a default-constructed Font, while the
  // caption's own size of 24 is kept.
  EXPECT_FLOAT_EQ(o.textLayout.advance, Font{}.advance);
  EXPECT_FLOAT_EQ(o.textLayout.lineHeight, Font{}.lineHeight);
  EXPECT_FLOAT_EQ(o.textLayout.lineSpacing, 2);
  EXPECT_EQ(o.textLayout.anchor, TextAnchor::LowerLeft);
  EXPECT_EQ(o.textLayout.alignment, TextAlignment::Right);
  EXPECT_EQ(o.color, Color(0.6f, 1, 0.6f, 1));
  EXPECT_EQ(o.screenRect, caption->screenRect(640, 480));

  // The records are copies: what the components do next leaves this frame's records alone.
  line->setColors(Color(0.0f), Color(0.0f));
  sign->text = "changed";
  // Destroys the particle system at once, so the pointers to its live particles must not be used
  // from here on; the check below reads only the record.
  engine.destroyNow(smoke);
  EXPECT_EQ(drawOf("arc")->endColor, Color(1, 0.2f, 0.2f, 0.5f));
  EXPECT_EQ(drawOf("sign")->text, "COGMARCH\nЖук");
  EXPECT_EQ(drawOf("smoke")->particles.size(), 5u);
}

TEST_F(RenderFixture, QualityLevelsAndSupportQueries) {
  EXPECT_EQ(renderer.qualityLevel(), 5);
  renderer.setQualityLevel(2);
  EXPECT_EQ(renderer.qualityLevel(), 2);
  renderer.setQualityLevel(9);
  // Levels are clamped to 0 to 5: 9 becomes 5, and -1 becomes 0 further down.
  EXPECT_EQ(renderer.qualityLevel(), 5);
  renderer.setQualityLevel(-1);
  EXPECT_EQ(renderer.qualityLevel(), 0);
  EXPECT_TRUE(renderer.supportsRenderTextureFormat(RenderTextureFormat::RGB565));
  renderer.caps().rgb565 = false;
  EXPECT_FALSE(renderer.supportsRenderTextureFormat(RenderTextureFormat::RGB565));
  renderer.caps().renderTextures = false;
  EXPECT_FALSE(renderer.supportsRenderTextures());
  // Without render textures no format counts as supported, not even the default one.
  EXPECT_FALSE(renderer.supportsRenderTextureFormat(RenderTextureFormat::Default));
  Shader::setGlobalMaximumLOD(engine, 200);
  EXPECT_EQ(Shader::globalMaximumLOD(engine), 200);
  Shader::setGlobalVector(engine, "SPEC_LIGHT_DIR_0", Vec4(0, 1, 0, 0));
  EXPECT_EQ(renderer.globals().find("SPEC_LIGHT_DIR_0")->value, Vec4(0, 1, 0, 0));
}

TEST_F(RenderFixture, DestroyedRenderersLeaveNoTrace) {
  camera("cam");
  MeshRenderer* r = cube("box", {0, 0, 10});
  frame();
  EXPECT_EQ(renderer.frames().at(0).draws.size(), 1u);
  // Destruction is deferred, which is why two frames run before the draws are checked; the
  // renderer must have dropped the object by the second.
  engine.destroy(&r->object());
  frame();  // destroyed at the end of this frame
  frame();
  EXPECT_TRUE(renderer.frames().at(0).draws.empty());
}

}  // namespace
}  // namespace platform
