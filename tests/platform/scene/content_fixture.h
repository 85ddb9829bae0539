#pragma once
// A content folder of its own for each test (project, scenes, templates, assets) and an
// engine over it with the platform installed.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/install.h"
#include "platform/scene/scene_store.h"

namespace scene_test {

using namespace platform;
namespace fs = std::filesystem;

struct ContentTest : ::testing::Test {
  fs::path root;     // holds the content folder and, beside it, files that content must not reach
  fs::path content;  // root/content
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    root = fs::temp_directory_path() /
           ("cogmarch-content-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    content = root / "content";
    for (const char* d : {"scenes", "templates", "build", "assets/sound", "assets/sounds"})
      fs::create_directories(content / d);
  }
  void TearDown() override {
    engine.reset();
    fs::remove_all(root);
  }
  // `rel` is relative to the content folder ("../x" reaches beside it).
  void write(const std::string& rel, const std::string& text) {
    fs::path p = content / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // An engine over the content folder; `project` is written as project.json first.
  Engine& start(const std::string& project = R"({"scenes": ["a"]})") {
    write("project.json", project);
    EngineConfig cfg;
    cfg.contentDir = content.string();
    engine = std::make_unique<Engine>(cfg);
    installPlatform(*engine, InstallOptions{});
    return *engine;
  }
  // Every error of a report in one text, for substring checks.
  static std::string joined(const SceneLoadReport& r) {
    std::string all;
    for (auto& e : r.errors) all += e + "\n";
    return all;
  }
};

}  // namespace scene_test
