#pragma once
// The level scripts of content/input: walk_<scene>.jsonl finishes a level from its own
// start, die_<scene>.jsonl dies in it. Each script's header names the run it is meant for
// ("game --headless --scene ... --seconds N"), so a test plays it for exactly that long.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dump_queries.h"

namespace level_scripts {

using Json = nlohmann::json;
namespace fs = std::filesystem;

inline fs::path inputDir() { return fs::path(COGMARCH_CONTENT_DIR) / "input"; }

inline bool exists(const std::string& script) { return fs::exists(inputDir() / script); }

// The seconds named by "--seconds N" in the script's comment lines; otherwise the time of
// the last action plus `margin`.
inline double secondsOf(const std::string& script, double margin = 10) {
  std::ifstream in(inputDir() / script);
  static const std::regex seconds(R"(--seconds\s+([0-9]+(\.[0-9]+)?))");
  double last = 0;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!line.empty() && line[0] == '#') {
      if (std::regex_search(line, m, seconds)) return std::stod(m[1].str());
      continue;
    }
    Json a = Json::parse(line, nullptr, false);
    if (a.is_object()) last = std::max(last, a.value("t", 0.0) + a.value("duration", 0.0) + a.value("stay", 0.0));
  }
  return last + margin;
}

struct Played {
  dump_queries::DumpedRun game;
  double wallSeconds = 0;
  std::vector<std::string> scenes;
  std::vector<std::string> problems;  // warnings and errors
  std::vector<std::string> writes;    // "key=value"

  bool logged(const std::string& text) const { return game.run.logged(text); }
};

// Plays `scene` (the first scene when empty) with `script` (none when empty) for `seconds`,
// on the preferences file `prefs` (a fresh one when empty), with snapshots at `dumps`.
inline Played play(const std::string& scene, const std::string& script, double seconds, const std::string& prefs = "",
                   const std::vector<double>& dumps = {}) {
  std::string args = "--seconds " + std::to_string(seconds);
  if (!scene.empty()) args += " --scene \"" + scene + "\"";
  if (!script.empty()) args += " --input " + dump_queries::inputScript(script);
  Played p;
  auto t0 = std::chrono::steady_clock::now();
  p.game = dump_queries::runWithDumps(args, dumps, prefs);
  p.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const Json& e : p.game.run.events) {
    const std::string kind = e.value("kind", "");
    if (kind == "scene") p.scenes.push_back(e.value("name", ""));
    if (kind == "log" && e.value("level", "") != "log") p.problems.push_back(e.value("text", ""));
    if (kind == "pref" && e.value("op", "") == "set")
      p.writes.push_back(e.value("key", "") + "=" + std::to_string(e.value("value", 0)));
  }
  return p;
}

// A lock whose key the walkthrough fetches on a detour: the same walkthrough with the detour
// cut out (its moves from `from` to `to` replaced by `shortcut`, the rest moved up to follow it)
// finds the way shut and never gets past the step the key opens.
struct SkippedKey {
  const char* scene;
  double from, to;
  std::vector<std::string> shortcut;  // input lines, their times counted from `from`
  double shortcutSeconds;
  const char* keyStep;    // logged when the key is taken
  const char* shutStep;   // needs the key
  const char* lock;
};

inline void PrintTo(const SkippedKey& c, std::ostream* os) { *os << c.scene << " " << c.lock; }

// The walk script of `c.scene` with the detour cut out, as input lines.
inline std::string withoutDetour(const SkippedKey& c) {
  std::ifstream in(inputDir() / (std::string("walk_") + c.scene + ".jsonl"));
  std::ostringstream out;
  bool shortcutWritten = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    Json event = Json::parse(line);
    const double t = event.at("t").get<double>();
    if (t >= c.from && !shortcutWritten) {
      for (const std::string& s : c.shortcut) {
        Json e = Json::parse(s);
        e["t"] = c.from + e.at("t").get<double>();
        out << e.dump() << "\n";
      }
      shortcutWritten = true;
    }
    if (t >= c.from && t < c.to) continue;
    if (t >= c.to) event["t"] = t - (c.to - c.from) + c.shortcutSeconds;
    out << event.dump() << "\n";
  }
  return out.str();
}

}  // namespace level_scripts
