/*
 * Gives each test its own engine on a 1920 by 1080 screen, with the renderer, a log capture and a
 * main camera ready to carry effects. A test adds its effect to the camera, steps the engine with
 * frame and then reads what was drawn through screenOps. The member order matters, because the
 * renderer and the log capture are built from the engine declared above them.
 */
#pragma once
// A headless engine with the renderer and a main camera, for the atmosphere's tests.
#include <gtest/gtest.h>

#include "atmosphere/MoodBoxManager.h"
#include "atmosphere/AnimatedMaterials.h"
#include "flow/QualityManager.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"

namespace atmosphere_test {

struct AtmosphereWorld : ::testing::Test {
  platform::Engine engine{[] {
    platform::EngineConfig c;
    c.screenWidth = 1920;
    c.screenHeight = 1080;
    return c;
  }()};
  platform::Renderer& renderer = platform::installRenderer(engine);
  platform::LogCapture logs{engine.log()};
  platform::SceneObject* cam = nullptr;
  platform::Camera* camera = nullptr;

  // The shared game state outlives a single test's engine, so it is reset before the camera is
  // made and again on the way out, leaving nothing over for the next test.
  AtmosphereWorld() {
    game::QualityManager::resetShared();
    game::MoodBoxManager::resetShared();
    game::BrokenScreen::resetShared();
    cam = engine.createObject("Main Camera");
    camera = cam->addComponent<platform::Camera>();
    camera->isMain = true;
  }
  ~AtmosphereWorld() override {
    game::QualityManager::resetShared();
    game::MoodBoxManager::resetShared();
    game::BrokenScreen::resetShared();
  }
  void frame(float dt = 1.0f / 60) { engine.runFrame(dt); }
  // The operations the screen received this frame.
  const std::vector<platform::ImageOp>& screenOps() { return renderer.screen().operations(); }
};

}  // namespace atmosphere_test
