#pragma once
// The fixture of the effect pictures: a small offscreen frame (64 x 48) of a camera over a
// dark ground colour looking at a white quad 2 m ahead, drawn with the game's own content
// (its shaders folder included), and helpers to read and compare the pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "flow/QualityManager.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/window/reference_pictures.h"
#include "platform/window/window.h"

namespace platform {

using reference_pictures::expectMatchesReference;
using reference_pictures::expectStatsMatchReference;
constexpr int kWidth = 64, kHeight = 48;

struct EffectPictures : ::testing::Test {
  explicit EffectPictures(std::string contentDir = COGMARCH_CONTENT_DIR) : engine([&] {
    EngineConfig c;
    c.screenWidth = 64;
    c.screenHeight = 48;
    c.contentDir = contentDir;
    return c;
  }()) {}
  Engine engine;
  Renderer& renderer = installRenderer(engine);
  LogCapture logs{engine.log()};
  std::unique_ptr<FrameCapture> capture;
  SceneObject* cam = nullptr;
  SceneObject* quad = nullptr;  // the white quad

  void SetUp() override {
    game::QualityManager::resetShared();
    std::string error;
    capture = makeFrameCapture(engine, error);
    if (!capture) GTEST_SKIP() << "no offscreen OpenGL context: " << error;
    cam = engine.createObject("Main Camera");
    auto* c = cam->addComponent<Camera>();
    c->isMain = true;
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);
    SceneObject* q = createPrimitive(engine, PrimitiveKind::Quad);
    q->setPosition({0, 0, 2});
    q->setLocalScale({0.5f, 0.5f, 1});
    auto m = Material::create(Shader::find(engine, "Surface/Unlit"));
    m->setMainTexture(Texture2D::solid(Color(1, 1, 1, 1)));
    q->getComponent<MeshRenderer>()->setSharedMaterial(m);
    quad = q;
  }
  void TearDown() override { game::QualityManager::resetShared(); }
  std::vector<unsigned char> shot() {
    engine.runFrame(1.0f / 60);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(capture->capture(rgba, w, h, error)) << error;
    return rgba;
  }
  // The next picture, with the effect switched off, is `plain` again, and matches the
  // reference `name`.
  void expectBackToPlain(const std::vector<unsigned char>& plain, const std::string& name) {
    auto off = shot();
    EXPECT_EQ(differing(off, plain, 2), 0) << name;
    expectMatchesReference(name, off, kWidth, kHeight);
  }
  static int at(const std::vector<unsigned char>& p, int x, int y, int c = 0) { return p[(size_t(y) * 64 + size_t(x)) * 4 + size_t(c)]; }
  static int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > tolerance;
    return n;
  }
};


}  // namespace platform
