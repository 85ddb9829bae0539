#pragma once
// A fixture for tests of the shipped content: an engine that reads content/, a scene loaded
// from JSON objects (templates placed by "use"), and a failure for every warning or error
// the content logs while the test runs.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/install.h"
#include "platform/scene/scene_store.h"

namespace content_test {

struct ContentScene : ::testing::Test {
  platform::Engine engine{[] {
    platform::EngineConfig c;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }()};
  platform::LogCapture logs{engine.log()};

  void SetUp() override { ASSERT_TRUE(platform::installPlatform(engine, platform::InstallOptions{})); }
  void TearDown() override {
    for (const platform::LogLine& l : logs.lines())
      if (l.level != platform::LogLevel::Log) ADD_FAILURE() << l.text;
  }
  // Replaces the scene with `objects`; the last root object, or nullptr.
  platform::SceneObject* load(const nlohmann::json& objects, const std::string& name = "content") {
    platform::SceneLoadReport r = engine.scenes().loadFromJson({{"objects", objects}}, name);
    for (const auto& e : r.errors) ADD_FAILURE() << name << ": " << e;
    return engine.sceneRoots().empty() ? nullptr : engine.sceneRoots().back();
  }
};

}  // namespace content_test
