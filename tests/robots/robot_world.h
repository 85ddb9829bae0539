#pragma once
// Shared set-up for the robot tests: an engine with physics, stored templates, a level
// Spawner with caches, and frames of the physics step's length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  int warnings(const std::string& text) const {
    int n = 0;
    for (auto& l : log.lines())
      if (l.level == platform::LogLevel::Warning && l.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace robot_test
