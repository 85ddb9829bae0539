#pragma once
// A demo scene played by the built game, headless, from its input script, with snapshots
// of every object at chosen moments; and the look-ups the demo tests make in them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace demo {

using Json = nlohmann::json;

struct DemoRun {
  testing_support::GameRun run;
  std::vector<Json> dumps;  // one per requested moment, in order; empty objects when missing

  // Game times of the log lines that contain `text`.
  std::vector<double> timesOf(const std::string& text) const {
    std::vector<double> out;
    for (auto& e : run.events)
      if (e.value("kind", "") == "log" && e.value("text", "").find(text) != std::string::npos)
        out.push_back(e.value("time", 0.0));
    return out;
  }
  // Every log line was a plain log line: no warning, no error.
  void expectCleanLog() const {
    for (auto& e : run.events)
      if (e.value("kind", "") == "log") {
        EXPECT_EQ(e.value("level", ""), "log") << e.value("text", "");
      }
  }
};

// Plays `scene` with content/input/<script> for `seconds`, dumping at `moments`.
inline DemoRun playDemo(const std::string& scene, const std::string& script, double seconds,
                        const std::vector<double>& moments) {
  namespace fs = std::filesystem;
  fs::path out = fs::temp_directory_path() / ("cogmarch-" + scene + "-" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  const std::string input = (fs::path(COGMARCH_CONTENT_DIR) / "input" / script).string();
  std::string args = "--scene " + scene + " --input \"" + input + "\" --seconds " + std::to_string(seconds);
  for (double m : moments) args += " --dump-at " + std::to_string(m);
  DemoRun demo;
  demo.run = testing_support::runGame(args + " --out \"" + out.string() + "\"");
  for (size_t i = 0; i < moments.size(); ++i) {
    std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
    demo.dumps.push_back(in ? Json::parse(in) : Json::object());
  }
  fs::remove_all(out);
  return demo;
}

inline const Json* findObject(const Json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o.value("name", "") == name) return &o;
  return nullptr;
}
inline int countObjects(const Json& dump, const std::string& name) {
  int n = 0;
  for (auto& o : dump["objects"])
    if (o.value("name", "") == name) ++n;
  return n;
}
inline const Json* findComponent(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}
inline float flatDistance(const Json& a, const Json& b) {
  return std::hypot(a["position"][0].get<float>() - b["position"][0].get<float>(),
                    a["position"][2].get<float>() - b["position"][2].get<float>());
}
// The named AI component's state field `field` on object `name`; null when either is gone.
inline Json aiState(const Json& dump, const std::string& name, const std::string& type, const std::string& field) {
  const Json* o = findObject(dump, name);
  const Json* c = o ? findComponent(*o, type) : nullptr;
  return c ? (*c)["state"].value(field, Json()) : Json();
}
inline float aiHealth(const Json& dump, const std::string& name, const std::string& type) {
  const Json* o = findObject(dump, name);
  const Json* c = o ? findComponent(*o, type) : nullptr;
  return c ? (*c)["fields"]["generalParameters"]["botHealth"].get<float>() : -1;
}
inline float playerHealth(const Json& dump) {
  const Json* player = findObject(dump, "Player");
  const Json* health = player ? findComponent(*player, "PlayerHealth") : nullptr;
  return health ? (*health)["fields"]["health"].get<float>() : -1;
}

}  // namespace demo
