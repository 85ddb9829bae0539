#pragma once
// A small world for the flow components: a content folder holding an empty scene for every
// name the flow loads (so "Win" and "win" are two scenes and there is no "SelectLevel"),
// an engine with the device, renderer, GUI and audio modules, and helpers that place
// components in a stage scene and watch for the scene change they cause.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "flow/FadeInOut.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/gui/gui.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_store.h"
#include "support/validation.h"

namespace flow_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Build order: the stage first, then every scene name the flow loads.
inline const std::vector<std::string>& sceneNames() {
  static const std::vector<std::string> names = {
      "stage",    "Intro",  "MainMenu", "MainMenuSvet", "Options", "selectlevel", "selectlevel2", "Continue",
      "pr",       "Load1",  "Load2",    "Load3",        "Load4",   "Load5",       "Load6",        "LoadWin",
      "1",        "2",      "Level",    "Level0-a",     "Level1",  "Level2",      "Level3",       "startgame",
      "Kelvane",  "Win",    "win",      "end",          "theend"};
  return names;
}

// Made once per test process and removed when it exits.
struct ContentDir {
  fs::path path;
  ContentDir() {
    path = fs::temp_directory_path() / ("cogmarch-flow-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path / "scenes");
    Json project;
    project["scenes"] = Json::array();
    int i = 0;
    for (const auto& n : sceneNames()) {
      std::string file = std::string("s") + std::to_string(i++);
      project["scenes"].push_back(Json{{"name", n}, {"file", file + ".json"}});
      std::ofstream(path / "scenes" / (file + ".json")) << R"({"objects": []})";
    }
    std::ofstream(path / "project.json") << project.dump();
  }
  ~ContentDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

inline fs::path contentDir() {
  static const ContentDir dir;
  return dir.path;
}

// The time step of every flow test.
inline constexpr float kStep = 1.0f / 60.0f;

struct LoadSeen {
  bool happened = false;
  double requestedAt = 0;   // game time of the frame that asked for the load
  std::string scene;        // the scene that replaced the stage
  bool background = false;  // applied at the start of the next frame rather than at once
};

class FlowWorld : public ::testing::Test {
protected:
  std::unique_ptr<platform::Engine> engine;

  void SetUp() override {
    game::FadeInOut::resetShared();
    platform::EngineConfig cfg;
    cfg.contentDir = contentDir().string();
    engine = std::make_unique<platform::Engine>(cfg);
    testing_support::validateEveryFrame(*engine);
    platform::installDevice(*engine);
    platform::installRenderer(*engine);
    platform::installGui(*engine);
    platform::installAudio(*engine, false);
  }
  void TearDown() override {
    engine.reset();
    game::FadeInOut::resetShared();
  }

  platform::Prefs& prefs() { return engine->prefs(); }
  std::string current() const { return engine->scenes().currentName(); }
  double now() const { return engine->time().time; }

  // Replaces the scene with `objects` (scene-file JSON) and returns the first root.
  platform::SceneObject* stage(const Json& objects, const Json& assets = Json::object()) {
    Json doc{{"objects", objects}};
    if (!assets.empty()) doc["assets"] = assets;
    auto report = engine->scenes().loadFromJson(doc, "stage");
    for (const auto& e : report.errors) ADD_FAILURE() << e;
    return engine->sceneRoots().empty() ? nullptr : engine->sceneRoots().front();
  }
  // One object carrying one component of `type` with `fields`.
  platform::SceneObject* stageOne(const std::string& type, Json fields = Json::object()) {
    fields["type"] = type;
    return stage(Json::array({Json{{"name", "Host"}, {"components", Json::array({fields})}}}));
  }
  platform::Component* component(const std::string& objectName, const std::string& type) {
    platform::SceneObject* o = engine->find(objectName);
    return o ? o->getComponent(type) : nullptr;
  }

  void frames(int n) { engine->runFrames(n, kStep); }
  void seconds(double s) { engine->runSeconds(s, kStep); }

  // Steps until `done()` holds (at most `limit` seconds); the game time it first held, or -1.
  template <class Pred>
  double timeUntil(Pred done, double limit) {
    const double end = now() + limit;
    while (now() < end) {
      engine->runFrame(kStep);
      if (done()) return now();
    }
    return -1;
  }

  // Steps until a scene load is requested (at most `limit` seconds) and reports it: an
  // immediate load has replaced the scene when its frame ends, a background one replaces it
  // at the start of the next frame.
  LoadSeen runUntilLoad(double limit) {
    LoadSeen seen;
    const std::string before = current();
    const double end = now() + limit;
    while (now() < end) {
      engine->runFrame(kStep);
      if (current() != before) {
        seen = {true, now(), current(), false};
        return seen;
      }
      if (engine->scenes().loadPending()) {
        double t = now();
        engine->runFrame(kStep);
        seen = {true, t, current(), true};
        return seen;
      }
    }
    return seen;
  }
};

}  // namespace flow_test
