// Lights, glows, animated materials, specular directions, the rainbow, rotators and mesh
// combining.

#include "atmosphere/ColorSwapLight.h"
#include "atmosphere/CombineChildren.h"
#include "atmosphere/GenerateRainbow.h"
#include "atmosphere/GlowChange.h"
#include "atmosphere/GlowPlanes.h"
#include "atmosphere/LightFlicker.h"
#include "atmosphere/Rotators.h"
#include "atmosphere/SPT_PentagramLightFlicker.h"
#include "atmosphere/WorldSpaceSpecular.h"
#include "atmosphere_world.h"

namespace {

using namespace platform;
using namespace atmosphere_test;

// Steps the engine a frame at a time and reads back what light, glow, material, rotator and mesh
// components have written to their objects. The fixture gives each test a lamp carrying a Light,
// and shown() adds a quad with a material of its own, so a change of tint or texture offset on one
// quad doesn't leak into another. Settings are made before the first frame, since components start
// from them. Several components work just while a camera sees them, so positions in front of or
// behind the camera are part of the test's input.
struct LightsTest : AtmosphereWorld {
  SceneObject* lamp = engine.createObject("Lamp");
  Light* light = lamp->addComponent<Light>();
  SceneObject* shown(const std::string& name, const char* shader = "Sprite/Additive", Vec3 at = {0, 0, 3}) {
    SceneObject* q = createPrimitive(engine, PrimitiveKind::Quad);
    q->setName(name);
    q->setPosition(at);
    q->setEulerAngles({0, 180, 0});
    q->getComponent<MeshRenderer>()->setSharedMaterial(Material::create(Shader::find(engine, shader), name));
    return q;
  }
};

// With both speeds at zero no waiting time is left between switches, so the light has to change
// state on each frame. The intensity is compared on lit frames, where it must lie in the range set
// here.
TEST_F(LightsTest, AFlickerWithZeroSpeedsTogglesTheLightEveryFrame) {
  auto* f = lamp->addComponent<game::LightFlicker>();
  f->minFlickerSpeed = f->maxFlickerSpeed = 0;
  f->minLightIntensity = 0.3f;
  f->maxLightIntensity = 0.6f;
  std::vector<bool> on;
  for (int i = 0; i < 6; ++i) {
    frame();
    on.push_back(light->enabled());
    if (light->enabled()) {
      EXPECT_GE(light->intensity, 0.3f);
      EXPECT_LE(light->intensity, 0.6f);
    }
  }
  // Neighbouring frames are compared, not fixed positions, so the test doesn't care whether the
  // light is on or off after the first frame.
  for (size_t i = 1; i < on.size(); ++i) EXPECT_NE(on[i], on[i - 1]) << i;
}

TEST_F(LightsTest, ALerpedLightPingPongsAndTurnsAtOnceWhenBothColoursMatch) {
  light->color = Color(0, 0, 0, 1);
  auto* l = lamp->addComponent<game::lerpedLight>();
  l->distortColor = Color(1, 1, 1, 1);
  l->blinkFrequency = 2;
  // Sixteen frames of 0.05 s make 0.8 s. At a frequency of 2 the way to white takes 0.5 s; the
  // remaining 0.3 s takes back 0.3 × 2 = 0.6, which leaves 0.4.
  for (int i = 0; i < 16; ++i) frame(0.05f);
  EXPECT_NEAR(light->color.r, 0.4f, 1e-4f) << "up to white in 0.5 s, then 0.3 s back down";
  light->color = Color(1, 1, 1, 1);
  auto* same = engine.createObject("Same");
  Light* sameLight = same->addComponent<Light>();
  // Start and target are the same colour here, so there is no distance to travel. The exact
  // comparison after two frames catches a drift as well as an invalid number from a zero distance.
  sameLight->color = Color(1, 1, 1, 1);
  auto* s = same->addComponent<game::lerpedLight>();
  s->distortColor = Color(1, 1, 1, 1);
  frame(0.1f);
  frame(0.1f);
  EXPECT_EQ(sameLight->color, Color(1, 1, 1, 1));
}

TEST_F(LightsTest, ADistortedLightTogglesWithinHalfToOneBlinkInterval) {
  light->color = Color(0, 0, 0, 1);
  auto* d = lamp->addComponent<game::distortedLight>();
  d->distortColor = Color(1, 0, 0, 1);
  d->blinkFrequency = 1;
  std::vector<double> toggles;
  Color last = light->color;
  // A toggle is noticed at the end of the 0.01 s frame in which it happened, so a measured gap can
  // be off by about one frame. That is why both limits below are widened by 0.011 s.
  for (int i = 0; i < 400; ++i) {
    frame(0.01f);
    if (light->color != last) toggles.push_back(engine.time().time);
    last = light->color;
  }
  // Without enough toggles the loop below would compare little or nothing and still pass, so the
  // test stops here in that case.
  ASSERT_GE(toggles.size(), 4u);
  for (size_t i = 1; i < toggles.size(); ++i) {
    EXPECT_GE(toggles[i] - toggles[i - 1], 0.5 - 0.011);
    EXPECT_LE(toggles[i] - toggles[i - 1], 1.0 + 0.011);
  }
  auto* p = engine.createObject("Pentagram");
  Light* pl = p->addComponent<Light>();
  p->addComponent<game::SPT_PentagramLightFlicker>();
  for (int i = 0; i < 30; ++i) {
    frame();
    // Checked from the first frame on, so the flicker must bring the light into its range at once,
    // whatever intensity the Light began with.
    EXPECT_GE(pl->intensity, 0.25f);
    EXPECT_LE(pl->intensity, 0.5f);
  }
}

TEST_F(LightsTest, AGlowChangesColourOnTheSignalThatCompletesItsCountOnly) {
  // changedAt is the number of the signal on which the tint must change, and -1 means no change
  // within the four signals sent. A count of 3 changes on the third signal and 1 on the first,
  // while 0 and -2 are not reached by counting.
  struct Case { int needed; int changedAt; };
  for (Case c : {Case{3, 3}, Case{1, 1}, Case{0, -1}, Case{-2, -1}}) {
    SceneObject* g = shown("Glow" + std::to_string(c.needed));
    auto* glow = g->addComponent<game::GlowChange>();
    glow->signalsNeeded = c.needed;
    auto* r = g->getComponent<MeshRenderer>();
    Color start = r->material()->color("_TintColor");
    int changed = -1;
    for (int i = 1; i <= 4; ++i) {
      g->sendMessage("OnSignal", {}, true);
      // Keeps the first signal that changed the tint. Without the test for changed < 0, later
      // signals would overwrite it with 4.
      if (changed < 0 && r->material()->color("_TintColor") != start) changed = i;
    }
    EXPECT_EQ(changed, c.changedAt) << c.needed;
    if (c.changedAt > 0) {
      EXPECT_EQ(r->material()->color("_TintColor"), Color(0.29f, 0.64f, 0.15f, 0.5f));
      // The glow switches itself off once its colour has changed, so this also tells a finished
      // glow from one still counting.
      EXPECT_FALSE(glow->enabled());
    }
  }
}

TEST_F(LightsTest, GlowPlanesFaceTheCameraDimNearThePlayerAndFadeEdgeOn) {
  SceneObject* player = engine.createObject("Player");
  player->setTag("Player");
  // Along the ground the player is 10 m from the plane. The 5 m of height is left out of the
  // distance named below, and the second position, 1 m away but 9 m up, would count as about 9 m
  // if height mattered.
  player->setPosition({10, 5, 3});
  SceneObject* near = shown("Near", "Sprite/Additive", {0, 0, 3});
  near->setLocalScale({2, 2, 2});
  auto* glow = near->addComponent<game::GlowPlane>();
  glow->glowColor = Color(1, 1, 1, 1);
  SceneObject* facing = engine.createObject("Facing");
  facing->setPosition({0, 0, 5});
  facing->addComponent<game::GlowPlaneOrient>();
  SceneObject* edge = shown("Edge", "Sprite/Additive", {0.5f, 0, 3});
  edge->setEulerAngles({-90, 0, 0});  // down axis along the view
  auto* fade = edge->addComponent<game::GlowPlaneAngleFade>();
  frame();
  frame();
  EXPECT_TRUE(glow->enabled());
  EXPECT_NEAR(glm::length(near->localScale()), glm::length(Vec3(2)), 1e-4f) << "10 m away: full size";
  EXPECT_EQ(glow->getComponent<MeshRenderer>()->material()->color("_TintColor"), Color(0.5f)) << "capped at maxGlow";
  player->setPosition({1, 9, 3});
  frame();
  // Close up the size runs between a floor of 0.2 and the full 2: 0.2 + 1.8 × 0.35 = 0.83.
  EXPECT_NEAR(near->localScale().x, 0.2f + (2 - 0.2f) * 0.35f, 1e-4f);
  EXPECT_NEAR(glow->getComponent<MeshRenderer>()->material()->color("_TintColor").r, 0.2f, 1e-5f);
  // A dot product of 1 between unit vectors means they are parallel. The plane therefore looks
  // straight against the camera's view and shares its up direction, so it isn't rolled.
  EXPECT_NEAR(glm::dot(facing->forward(), -cam->forward()), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(facing->up(), cam->up()), 1.0f, 1e-5f);
  (void)fade;
  // The expected tint is 0.5 × 1.5 × 0.75 = 0.5625.
  EXPECT_NEAR(edge->getComponent<MeshRenderer>()->sharedMaterial()->color("_TintColor").r, 0.5f * 1.5f * 0.75f, 1e-4f);
}

TEST_F(LightsTest, BeltsScrollByTheClockShiftUVAddsUpAndBrokenScreensShareOnePicture) {
  SceneObject* belt = shown("Belt");
  auto* b = belt->addComponent<game::conveyorBelt>();
  b->mat = belt->getComponent<MeshRenderer>()->sharedMaterial();
  b->scrollSpeed = 0.25f;
  for (int i = 0; i < 30; ++i) frame(0.1f);
  // The offset follows from the clock and isn't summed up frame by frame. At a clock of 3 s it
  // would be 3 × 0.25 = 0.75, negated to -0.75, and fmod keeps it within one texture length.
  EXPECT_NEAR(b->mat->textureOffset("_MainTex").y, -std::fmod(float(engine.time().time) * 0.25f, 1.0f), 1e-4f);
  // Both textures need the same offset, or the relief would slide across the picture.
  EXPECT_EQ(b->mat->textureOffset("_BumpMap"), b->mat->textureOffset("_MainTex"));

  SceneObject* panel = shown("Panel");
  panel->addComponent<game::ShiftUV>()->offsetVector = {0.5f, 0};
  panel->sendMessage("OnSignal", {}, true);
  panel->sendMessage("OnSignal", {}, true);
  // Two shifts of 0.5 give 1, not 0: the sum isn't wrapped at the texture's edge.
  EXPECT_EQ(panel->getComponent<MeshRenderer>()->material()->mainTextureOffset(), Vec2(1, 0));

  // The two screens start with different shaders so that the shared material shows which of them
  // supplied it. Both are in front of the camera, which the count of moves below relies on.
  SceneObject* one = shown("One", "Surface/Unlit", {-0.6f, 0, 3});
  SceneObject* two = shown("Two", "Surface/Lit", {0.6f, 0, 3});
  one->addComponent<game::BrokenScreen>();
  two->addComponent<game::BrokenScreen>();
  frame();
  auto shared = game::BrokenScreen::brokenMaterial;
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->shader()->name(), "Surface/Unlit") << "the first to start decides";
  EXPECT_EQ(two->getComponent<MeshRenderer>()->sharedMaterial(), shared);
  float x = shared->mainTextureOffset().x;
  frame();
  float moved = shared->mainTextureOffset().x - x;
  // Between 2 and 4 for two screens is an average of 1 to 2 for each, so a single screen moving
  // the material by its largest step would just touch the lower limit.
  EXPECT_GE(moved, 2.0f) << "two screens in view move it twice";
  EXPECT_LE(moved, 4.0f);
}

TEST_F(LightsTest, SpecularDirectionsGoOnlyForSetCastersButEveryColourGoes) {
  SceneObject* sun = engine.createObject("Sun");
  sun->setEulerAngles({90, 0, 0});
  auto* specular = lamp->addComponent<game::WorldSpaceSpecular>();
  // Casters A and C stay unset. The direction under index 1 must appear without the one under
  // index 0, so an unset caster leaves a gap and doesn't shift the later ones down.
  specular->casterB = sun->handle();
  specular->colorC = Color(0, 1, 0, 1);
  frame();
  const PropertyBlock& g = renderer.globals();
  EXPECT_FALSE(g.find("SPEC_LIGHT_DIR_0"));
  ASSERT_TRUE(g.find("SPEC_LIGHT_DIR_1"));
  EXPECT_NEAR(glm::distance(Vec3(g.find("SPEC_LIGHT_DIR_1")->value), sun->forward()), 0.0f, 1e-5f);
  // A w of 0 marks the vector as a direction, which a translation leaves unchanged.
  EXPECT_EQ(g.find("SPEC_LIGHT_DIR_1")->value.w, 0.0f);
  // The colour of index 0 is published though its caster is unset, and it is the component's white
  // default. Index 2 carries the green set above.
  EXPECT_EQ(g.find("SPEC_LIGHT_COLOR_0")->value, Vec4(1.0f));
  EXPECT_EQ(g.find("SPEC_LIGHT_COLOR_2")->value, Vec4(0, 1, 0, 1));
}

TEST_F(LightsTest, TheRainbowArchIsZeroAtBothEndsAndRotatorsTurnTheirOwnWay) {
  auto* line = lamp->addComponent<LineRenderer>();
  auto* rainbow = lamp->addComponent<game::GenerateRainbow>();
  rainbow->New();
  EXPECT_EQ(line->positionCount(), 0);
  rainbow->segments = 7;
  rainbow->ySpacing = 3;
  rainbow->zSpacing = 2;
  // This time New is reached by its name through a message, so the method has to stay registered
  // under that name.
  lamp->sendMessage("New", {}, true);
  ASSERT_EQ(line->positionCount(), 7);
  EXPECT_EQ(line->position(0), Vec3(0));
  // Worked out, the height of point 3 is 12 / 21 × 3, about 1.714. Depth grows evenly: point 6
  // lies at 6 × 2 = 12.
  EXPECT_NEAR(line->position(3).y, -(3.0f * (3 - 7)) / 21.0f * 3, 1e-5f);
  EXPECT_EQ(line->position(6).z, 12.0f);
  rainbow->curveTypeA = true;
  rainbow->New();
  // The other curve type puts the same point at height 9 and depth 18, and calling New again
  // replaces the points already in the line.
  EXPECT_EQ(line->position(3), Vec3(0, 9, 18));

  SceneObject* fan = engine.createObject("Fan");
  fan->addComponent<game::fanRotate>()->rotationSpeed = {0, 90, 0};
  SceneObject* wheel = shown("Wheel", "Surface/Lit", {0, 0, -5});  // behind the camera
  wheel->addComponent<game::SimpleRotate>()->speed = 45;
  Quat wheelStart = wheel->rotation();
  // Ten frames of 0.1 s are one second, so the fan must have turned its full 90 degrees.
  for (int i = 0; i < 10; ++i) frame(0.1f);
  EXPECT_NEAR(fan->eulerAngles().y, 90.0f, 1e-2f);
  EXPECT_NEAR(glm::angle(wheel->rotation() * glm::inverse(wheelStart)), 0.0f, 1e-4f) << "out of view it stays";
  wheel->setPosition({0, 0, 5});
  // The wheel has to be seen before it turns, hence two frames. The check asks for some rotation,
  // not an exact angle; one turning frame alone gives 4.5 degrees, about 0.08 radians, well over
  // the limit.
  frame(0.1f);
  frame(0.1f);
  EXPECT_GT(glm::angle(wheel->rotation() * glm::inverse(wheelStart)), 0.01f);
}

TEST_F(LightsTest, CombiningMergesOneMaterialIntoTheObjectAndTwoIntoChildren) {
  for (int materials : {1, 2}) {
    SceneObject* root = engine.createObject("Prop" + std::to_string(materials));
    root->setPosition({5, 0, 0});
    auto a = Material::create(Shader::find(engine, "Surface/Lit"), "A");
    // With one material b is the same object as a, so all three parts belong together. With two,
    // the last part stands alone and the groups hold two parts and one.
    auto b = materials == 2 ? Material::create(Shader::find(engine, "Surface/Lit"), "B") : a;
    std::vector<MeshRenderer*> sources;
    for (int i = 0; i < 3; ++i) {
      SceneObject* part = createPrimitive(engine, PrimitiveKind::Cube);
      part->setParent(root, false);
      part->setLocalPosition({float(i), 0, 0});
      part->getComponent<MeshRenderer>()->setSharedMaterial(i == 2 ? b : a);
      sources.push_back(part->getComponent<MeshRenderer>());
    }
    root->addComponent<game::CombineChildren>();
    frame();
    // The source renderers stay on their objects but are switched off, or each part would be drawn
    // twice.
    for (auto* s : sources) EXPECT_FALSE(s->enabled());
    std::vector<SceneObject*> combined;
    for (SceneObject* c : root->children())
      if (c->name() == "Combined mesh") combined.push_back(c);
    if (materials == 1) {
      EXPECT_TRUE(combined.empty());
      auto* r = root->getComponent<MeshRenderer>();
      ASSERT_TRUE(r);
      EXPECT_TRUE(r->enabled());
      auto mesh = root->getComponent<MeshFilter>()->sharedMesh;
      EXPECT_EQ(mesh->name(), "Combined Mesh");
      // The vertex counts add up, so combining appends the parts and doesn't weld shared corners.
      EXPECT_EQ(mesh->vertexCount(), 3 * sources[0]->drawnMesh()->vertexCount());
      // The parts sit at 0, 1 and 2 along x, which centres them on 1. World coordinates would give
      // 6, because the root stands at 5.
      EXPECT_NEAR(mesh->bounds().center.x, 1.0f, 1e-4f) << "in the object's own space";
    } else {
      ASSERT_EQ(combined.size(), 2u);
      // The first child belongs to the material met first among the parts, and two of the three
      // cubes use it.
      EXPECT_EQ(combined[0]->getComponent<MeshRenderer>()->sharedMaterial(), a);
      EXPECT_EQ(combined[0]->getComponent<MeshFilter>()->sharedMesh->vertexCount(), 2 * sources[0]->drawnMesh()->vertexCount());
    }
  }
}

}  // namespace
