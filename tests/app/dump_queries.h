#pragma once
// Reading a run back from its snapshots (--dump-at): objects by name, their components, and
// the signal deliveries of the event stream.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_game.h"

namespace dump_queries {

using Json = nlohmann::json;

inline std::vector<const Json*> objectsNamed(const Json& dump, const std::string& name) {
  std::vector<const Json*> out;
  for (auto& o : dump["objects"])
    if (o.value("name", "") == name) out.push_back(&o);
  return out;
}
inline const Json* findObject(const Json& dump, const std::string& name) {
  auto all = objectsNamed(dump, name);
  return all.empty() ? nullptr : all[0];
}
inline const Json* findComponent(const Json* object, const std::string& type) {
  if (object)
    for (auto& c : (*object)["components"])
      if (c.value("type", "") == type) return &c;
  return nullptr;
}
inline float coord(const Json* object, int axis) { return (*object)["position"][axis].get<float>(); }

// Times of the signal deliveries from `sender` to `receiver` with `action`.
inline std::vector<double> signals(const testing_support::GameRun& run, const std::string& sender,
                                   const std::string& receiver, const std::string& action) {
  std::vector<double> out;
  for (auto& e : run.events)
    if (e.value("kind", "") == "signal" && e.value("sender", "") == sender && e.value("receiver", "") == receiver &&
        e.value("action", "") == action)
      out.push_back(e.value("time", 0.0));
  return out;
}

// A headless run of `args` with a snapshot at each of `times` (game seconds), on the
// preferences file `prefs` (a fresh one when empty).
struct DumpedRun {
  testing_support::GameRun run;
  std::vector<Json> dumps;  // an empty object for a snapshot that was not written
};
inline DumpedRun runWithDumps(const std::string& args, const std::vector<double>& times, const std::string& prefs = "") {
  namespace fs = std::filesystem;
  static int counter = 0;
  std::string folder = "cogmarch-dumps-";
  folder += std::to_string(::getpid());
  folder += "-";
  folder += std::to_string(++counter);
  fs::path out = fs::temp_directory_path() / folder;
  fs::remove_all(out);
  fs::create_directories(out);
  std::string all = args;
  for (double t : times) all += " --dump-at " + std::to_string(t);
  all += " --out \"" + out.string() + "\"";
  DumpedRun r;
  r.run = testing_support::runGame(all, prefs);
  for (size_t i = 0; i < times.size(); ++i) {
    std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
    r.dumps.push_back(in ? Json::parse(in) : Json::object());
  }
  fs::remove_all(out);
  return r;
}

// The path of a content input script, quoted for the command line.
inline std::string inputScript(const std::string& name) {
  return "\"" + (std::filesystem::path(COGMARCH_CONTENT_DIR) / "input" / name).string() + "\"";
}

}  // namespace dump_queries
