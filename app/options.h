#pragma once
// The command line every tool and test can rely on.

#include <optional>
#include <string>
#include <vector>

namespace cogmarch {

struct Options {
  bool help = false;
  bool headless = false;
  std::string scene;               // start here instead of build index 0
  std::optional<double> seconds;   // stop after this much game time
  std::optional<long> frames;      // stop after this many frames
  double fps = 60;                 // headless step
  int screenWidth = 1280, screenHeight = 720;
  std::string prefsPath;           // empty: the user's data directory
  unsigned long long seed = 12345;
  std::string inputPath;           // script of timed actions
  std::string eventsPath;          // JSON lines
  std::string profilePath;         // per-phase frame times, JSON lines; empty: none
  std::string recordPath;          // the session's input, written as an input script
  std::vector<double> dumpAt;      // snapshot times
  std::vector<double> screenshotAt;
  std::string outDir = ".";
  std::string contentDir;          // default: the build's content folder
  std::string platform;            // device identity, e.g. "android"; default: this desktop
  std::string devicePath;          // JSON device description overriding what the device supports
};

bool parseOptions(int argc, char** argv, Options& out, std::string& error);
std::string usage();

}  // namespace cogmarch
