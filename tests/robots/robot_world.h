#pragma once
// Shared set-up for the robot tests: an engine with physics, stored templates, a level
// Spawner with caches, and frames of the physics step's length.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_store.h"
#include "robots/cache/Spawner.h"

namespace robot_test {

struct RobotWorld : ::testing::Test {
  platform::Engine engine;
  platform::LogCapture log{engine.log()};

  void SetUp() override { platform::installPhysics(engine); }

  // One physics step per frame keeps step and frame counts equal.
  void frame() { engine.runFrame(0.02f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { engine.runSeconds(s, 0.02f); }
  double now() const { return engine.time().time; }

  // A stored template (outside the scene) named `name`.
  platform::SceneObject* makeTemplate(const std::string& name) {
    return engine.createObject(name, nullptr, platform::Storage::Template);
  }
  // A component set up before it is created: its object starts switched off, `setUp` fills
  // the fields, then the object is switched on (creation runs then).
  template <class T, class Fn>
  T* addConfigured(platform::SceneObject* o, Fn&& setUp) {
    bool wasActive = o->activeSelf();
    o->setActive(false);
    T* c = o->addComponent<T>();
    setUp(*c);
    o->setActive(wasActive);
    return c;
  }
  template <class T, class Fn>
  T* make(const std::string& name, Fn&& setUp) {
    return addConfigured<T>(engine.createObject(name), std::forward<Fn>(setUp));
  }
  // The level's Spawner with one cache per (template, size).
  game::Spawner* spawner(std::vector<std::pair<platform::SceneObject*, int>> caches, const std::string& name = "Spawner") {
    return make<game::Spawner>(name, [&](game::Spawner& s) {
      for (auto& [t, size] : caches) {
        game::ObjectCache c;
        c.prefab = t;
        c.cacheSize = size;
        s.caches.push_back(c);
      }
    });
  }
  // The player of the enemy tests: tagged, a sphere, a kinematic body and plenty of health,
  // in a world without gravity.
  template <class HealthType>
  platform::SceneObject* targetPlayer(HealthType*& health, platform::Vec3 at = {0, 1, 0}) {
    engine.module<platform::PhysicsWorld>()->setGravity(platform::Vec3(0.0f));
    platform::SceneObject* p = engine.createObject("Player");
    p->setTag("Player");
    p->setPosition(at);
    p->addComponent<platform::SphereCollider>()->setRadius(0.5f);
    p->addComponent<platform::RigidBody>()->setKinematic(true);
    health = addConfigured<HealthType>(p, [](HealthType& h) { h.health = h.maxHealth = 1000; });
    return p;
  }

  // A build order of empty scenes with these names, for components that load scenes.
  void buildOrder(const std::vector<std::string>& names) {
    namespace fs = std::filesystem;
    std::string folder = "cogmarch-robots-";
    folder += std::to_string(::getpid());
    contentDir = fs::temp_directory_path() / folder;
    fs::remove_all(contentDir);
    fs::create_directories(contentDir / "scenes");
    nlohmann::json project;
    project["scenes"] = nlohmann::json::array();
    for (size_t i = 0; i < names.size(); ++i) {
      std::string file = "s";
      file += std::to_string(i);
      file += ".json";
      std::ofstream(contentDir / "scenes" / file) << R"({"objects": []})";
      project["scenes"].push_back({{"name", names[i]}, {"file", file}});
    }
    std::ofstream(contentDir / "project.json") << project.dump();
    ASSERT_TRUE(engine.scenes().loadProject(contentDir.string()));
  }
  void TearDown() override {
    if (!contentDir.empty()) std::filesystem::remove_all(contentDir);
  }
  std::filesystem::path contentDir;

  int warnings(const std::string& text) const {
    int n = 0;
    for (auto& l : log.lines())
      if (l.level == platform::LogLevel::Warning && l.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace robot_test
