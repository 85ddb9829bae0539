#pragma once
// Runs the built game headless and reads back its event stream (JSON lines).
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

struct GameRun {
  int exitCode = -1;
  std::vector<nlohmann::json> events;
  std::string output;  // stdout and stderr
  // Texts of the events of `kind` ("scene": names, "log": texts, "pref": key=value).
  std::vector<std::string> texts(const std::string& kind) const {
    std::vector<std::string> out;
    for (auto& e : events) {
      if (e.value("kind", "") != kind) continue;
      if (kind == "scene") out.push_back(e.value("name", ""));
      else if (kind == "log") out.push_back(e.value("text", ""));
      else if (kind == "pref")
        out.push_back(e.value("op", "") == "set" ? e.value("key", "") + "=" + std::to_string(e.value("value", 0))
                                                 : e.value("op", ""));
      else out.push_back(e.dump());
    }
    return out;
  }
  bool logged(const std::string& text) const {
    for (auto& t : texts("log"))
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
};

// `args` are passed on after --headless; a fresh preferences file unless `prefs` is given.
inline GameRun runGame(const std::string& args, const std::string& prefs = "") {
  namespace fs = std::filesystem;
  static int counter = 0;
  fs::path dir = fs::temp_directory_path() / ("cogmarch-run-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  fs::create_directories(dir);
  fs::path events = dir / "events.jsonl";
  fs::path out = dir / "out.txt";
  std::string prefsPath = prefs.empty() ? (dir / "prefs.json").string() : prefs;
  std::string cmd = std::string("\"") + COGMARCH_GAME_EXE + "\" --headless --prefs \"" + prefsPath + "\" --events \"" +
                    events.string() + "\" " + args + " > \"" + out.string() + "\" 2>&1";
  GameRun run;
  int rc = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) run.events.push_back(nlohmann::json::parse(line));
  std::ifstream o(out);
  run.output.assign((std::istreambuf_iterator<char>(o)), {});
  fs::remove_all(dir);
  return run;
}

}  // namespace testing_support
