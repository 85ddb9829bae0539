#pragma once
// A demo scene played by the built game from its input script, with snapshots taken at
// chosen times, and a view of each snapshot by object path: positions, activity, and the
// fields and state of components.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace demo_test {

using Json = nlohmann::json;

class Snapshot {
public:
  explicit Snapshot(Json doc) : doc_(std::move(doc)) {}

  double time() const { return doc_.value("time", -1.0); }
  const Json* object(const std::string& path) const {
    auto objects = doc_.find("objects");
    if (objects == doc_.end()) return nullptr;
    for (const Json& o : *objects)
      if (o.value("path", "") == path) return &o;
    return nullptr;
  }
  bool has(const std::string& path) const { return object(path) != nullptr; }
  bool active(const std::string& path) const {
    const Json* o = object(path);
    return o && o->value("activeInHierarchy", false);
  }
  // The x, y, z of an object's world position; NaN when it is not there.
  std::vector<float> position(const std::string& path) const {
    const Json* o = object(path);
    if (!o) return {NAN, NAN, NAN};
    return o->at("position").get<std::vector<float>>();
  }
  float yaw(const std::string& path) const {
    const Json* o = object(path);
    return o ? o->at("rotation").at(1).get<float>() : NAN;
  }
  // A reflected value of the first component of `type`: a field, else a state entry.
  Json value(const std::string& path, const std::string& type, const std::string& name) const {
    const Json* o = object(path);
    if (!o) return nullptr;
    for (const Json& c : o->at("components")) {
      if (c.value("type", "") != type) continue;
      if (c.at("fields").contains(name)) return c.at("fields").at(name);
      if (c.contains("state") && c.at("state").contains(name)) return c.at("state").at(name);
      if (name == "enabled") return c.at("enabled");
    }
    return nullptr;
  }

private:
  Json doc_;
};

inline float flatDistance(const std::vector<float>& a, const std::vector<float>& b) {
  return std::hypot(a[0] - b[0], a[2] - b[2]);
}

struct DemoRun {
  testing_support::GameRun game;
  std::vector<Snapshot> at;  // one per requested time, in that order

  // Game times of the log lines that contain `text`.
  std::vector<double> logTimes(const std::string& text) const {
    std::vector<double> out;
    for (const Json& e : game.events)
      if (e.value("kind", "") == "log" && e.value("text", "").find(text) != std::string::npos)
        out.push_back(e.value("time", 0.0));
    return out;
  }
  std::optional<double> firstLog(const std::string& text) const {
    auto t = logTimes(text);
    if (t.empty()) return std::nullopt;
    return t.front();
  }
  // Log lines that are warnings or errors.
  std::vector<std::string> complaints() const {
    std::vector<std::string> out;
    for (const Json& e : game.events)
      if (e.value("kind", "") == "log" && e.value("level", "") != "log") out.push_back(e.value("text", ""));
    return out;
  }
};

// Plays `scene` with the input script at `input` for `seconds`, dumping at `times`; `tag`
// names the run's folder.
inline DemoRun playInput(const std::string& scene, const std::filesystem::path& input, const std::string& tag,
                         double seconds, const std::vector<double>& times) {
  namespace fs = std::filesystem;
  const fs::path out = fs::temp_directory_path() / ("cogmarch-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  std::string args = "--scene " + scene + " --input \"" + input.string() + "\" --seconds " +
                     std::to_string(seconds) + " --out \"" + out.string() + "\"";
  for (double t : times) args += " --dump-at " + std::to_string(t);
  DemoRun r;
  r.game = testing_support::runGame(args);
  for (size_t i = 0; i < times.size(); ++i) {
    std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
    r.at.emplace_back(in ? Json::parse(in) : Json::object());
  }
  fs::remove_all(out);
  return r;
}

// A demo scene plays its own script, content/input/<scene>.jsonl.
inline DemoRun playDemo(const std::string& scene, double seconds, const std::vector<double>& times) {
  return playInput(scene, std::filesystem::path(COGMARCH_CONTENT_DIR) / "input" / (scene + ".jsonl"), scene, seconds,
                   times);
}

}  // namespace demo_test
