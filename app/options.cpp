/*
 * Reads the arguments from left to right and overwrites the defaults already in the caller's
 * struct. Numbers pass through two strict helpers that refuse a text with anything left over, then
 * each branch applies its own range. The first bad argument ends the pass with a message in
 * `error`. Values stored before it stay in the struct, so the options count only after a true
 * return.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace cogmarch {

namespace {
// Finite numbers only: "nan" and "inf" parse as doubles, but no time or rate can be one
// (a NaN end time is never reached, and the run would not end).
bool toDouble(std::string_view s, double& out) {
  char* end = nullptr;
  std::string tmp(s);
  out = std::strtod(tmp.c_str(), &end);
  // strtod leaves `end` where it stopped, so "5s" is refused at the s. An empty text would pass as
  // 0 without the empty() test, and "1e999" overflows to infinity, which isfinite refuses.
  return !tmp.empty() && end && *end == '\0' && std::isfinite(out);
}
bool toLong(std::string_view s, long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // Both tests are needed: "12x" parses as 12 without an error but stops at the x, while a number
  // too large for a long sets ec.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

std::string usage() {
  return "usage: game [options]\n"
         "  --headless            run without a window (also when no display is present)\n"
         "  --scene NAME          start in scene NAME instead of build index 0\n"
         "  --seconds S           stop after S seconds of game time\n"
         "  --frames N            stop after N frames\n"
         "  --fps F               headless frame rate (default 60)\n"
         "  --screen WxH          screen size in pixels (default 1280x720)\n"
         "  --prefs PATH          preferences file (default: the user's data directory)\n"
         "  --seed N              random seed, for repeatable runs\n"
         "  --input FILE          script of timed input actions\n"
         "  --events FILE         write events as JSON lines\n"
         "  --profile FILE        write each frame's phase times (milliseconds) as JSON lines\n"
         "  --record FILE         write the session's input as an input script (for --input)\n"
         "  --dump-at S           write a JSON snapshot of the scene at game time S (repeatable)\n"
         "  --screenshot-at S     write a picture at game time S (repeatable)\n"
         "  --out DIR             where snapshots and pictures go (default .)\n"
         "  --content DIR         content folder (default: the one the game was built with)\n"
         "  --platform NAME       the device the game believes it runs on (default: this desktop)\n"
         "  --device FILE         a JSON device description: platform, imageEffects, renderTextures,\n"
         "                        depthTextures, argbHalf, shaderLevel (overrides what the device supports)\n"
         "exit status: 0 the run ended normally; 1 a snapshot, picture or the event stream could\n"
         "not be written; 2 a bad command line, or content the game cannot start with\n";
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it as an
    // option. It is taken whatever it looks like: after --scene, "--headless" is a scene name.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    // Parsing goes on after --help, so a bad argument later in the line still gives an error
    // instead of the help.
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--scene") {
      if (!value(v)) return false;
      o.scene = v;
    } else if (a == "--seconds") {
      double d;
      if (!value(v)) return false;
      // The comma expression sets the message and then yields false. Zero is accepted and ends the
      // run before its first frame.
      if (!toDouble(v, d) || d < 0) return error = "--seconds needs a non-negative number", false;
      o.seconds = d;
    } else if (a == "--frames") {
      long n;
      if (!value(v)) return false;
      if (!toLong(v, n) || n < 0) return error = "--frames needs a non-negative integer", false;
      o.frames = n;
    } else if (a == "--fps") {
      double d;
      if (!value(v)) return false;
      if (!toDouble(v, d) || d <= 0 || d > 10000)
        return error = "--fps needs frames a second, above 0 and at most 10000", false;
      o.fps = d;
    } else if (a == "--screen") {
      if (!value(v)) return false;
      // "1280x720" splits at index 4 into "1280" and "720"; "1280x720x2" fails because "720x2" is
      // not a whole number. The tests run in order, so w and h are compared only once both have
      // been parsed.
      auto x = v.find('x');
      long w, h;
      if (x == std::string_view::npos || !toLong(v.substr(0, x), w) || !toLong(v.substr(x + 1), h) || w <= 0 || h <= 0 ||
          w > 16384 || h > 16384)
        return error = "--screen needs WIDTHxHEIGHT, for example 1280x720", false;
      o.screenWidth = static_cast<int>(w);
      o.screenHeight = static_cast<int>(h);
    } else if (a == "--prefs") {
      if (!value(v)) return false;
      o.prefsPath = v;
    } else if (a == "--seed") {
      long n;
      if (!value(v)) return false;
      if (!toLong(v, n)) return error = "--seed needs an integer", false;
      // A negative seed wraps around: -1 becomes the largest unsigned value.
      o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--input") {
      if (!value(v)) return false;
      o.inputPath = v;
    } else if (a == "--events") {
      if (!value(v)) return false;
      o.eventsPath = v;
    } else if (a == "--profile") {
      if (!value(v)) return false;
      o.profilePath = v;
    } else if (a == "--record") {
      if (!value(v)) return false;
      o.recordPath = v;
    } else if (a == "--dump-at" || a == "--screenshot-at") {
      // Each use adds a time, where a repeated single-value option replaces the earlier one. The
      // times may come in any order, since run() sorts them.
      double d;
      if (!value(v)) return false;
      if (!toDouble(v, d) || d < 0) return error = std::string(a) + " needs a non-negative number of seconds", false;
      (a == "--dump-at" ? o.dumpAt : o.screenshotAt).push_back(d);
    } else if (a == "--out") {
      if (!value(v)) return false;
      o.outDir = v;
    } else if (a == "--platform") {
      if (!value(v)) return false;
      o.platform = v;
    } else if (a == "--device") {
      if (!value(v)) return false;
      o.devicePath = v;
    } else if (a == "--content") {
      if (!value(v)) return false;
      o.contentDir = v;
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  return true;
}

}  // namespace cogmarch
