/*
 * Builds one engine from the options, loads a first scene, then runs frames until a limit, a quit
 * request or the window ends the loop. The order of the setup matters: named paths are checked
 * before the engine exists, log and event outputs are attached before the platform is installed,
 * and device settings are applied before the first scene loads. A failure before the loop returns
 * 2 at once; a failed snapshot, picture, recording or event write is remembered, and the run goes
 * on to return 1.
 */
#include "app/runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/device/device.h"
#include "platform/device/device_profile.h"
#include "platform/input/input.h"
#include "platform/input/input_record.h"
#include "platform/install.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_store.h"
#include "platform/scene/snapshot.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;

namespace cogmarch {

namespace {

// These two values are also described in the usage() text, so change them together.
constexpr int kExitOutputFailed = 1;
constexpr int kExitBadStart = 2;

// A path the user named must be a file, or (where allowed) not exist yet.
bool checkFileOption(const char* option, const std::string& path, bool mayBeMissing) {
  std::error_code ec;
  // With an error_code, a missing path comes back as a status and not as an exception, so both
  // cases can be told apart below.
  fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st) && mayBeMissing) return true;
  if (fs::is_regular_file(st)) return true;
  std::fprintf(stderr, "game: %s %s: %s\n", option, path.c_str(),
               fs::exists(st) ? "is not a regular file (a folder?)" : "no such file");
  return false;
}

std::string secondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// Times the run ends before are reported at the start, not silently skipped. With --frames
// the end is estimated from the fixed step; a time scale above 1 could still reach them.
void warnUnreachable(platform::Engine& engine, const Options& opts, const char* option, const std::vector<double>& times) {
  double end = -1;
  std::string because;
  if (opts.seconds) {
    end = *opts.seconds;
    because = "--seconds " + secondsText(end);
  }
  if (opts.frames) {
    // The earlier limit wins: 600 frames at 60 a second is 10 s, so with --seconds 12 the warning
    // names --frames. On a tie --seconds is named.
    double byFrames = static_cast<double>(*opts.frames) / opts.fps;
    if (end < 0 || byFrames < end) {
      end = byFrames;
      because = "--frames " + std::to_string(*opts.frames) + " (" + secondsText(byFrames) + " s at " +
                secondsText(opts.fps) + " frames a second)";
    }
  }
  if (end < 0) return;
  // A time equal to the end is not reported, because the loop writes its outputs after the frame
  // that reaches the end and before it tests the limits again.
  for (double t : times)
    if (t > end + 1e-9)
      engine.log().warning(std::string(option) + " " + secondsText(t) + " lies after the end of the run at " + because +
                           "; nothing will be written for it");
}

void writeProfileLine(std::ofstream& out, const platform::Engine& engine, const platform::FrameProfile& p) {
  char buf[64];
  out << "{\"frame\":" << engine.time().frameCount;
  std::snprintf(buf, sizeof buf, "%.6f", engine.time().time);
  out << ",\"time\":" << buf;
  for (size_t i = 0; i < platform::kFramePhaseCount; ++i) {
    std::snprintf(buf, sizeof buf, "%.4f", p.seconds[i] * 1e3);
    out << ",\"" << platform::framePhaseName(static_cast<platform::FramePhase>(i)) << "\":" << buf;
  }
  std::snprintf(buf, sizeof buf, "%.4f", p.total() * 1e3);
  out << ",\"total\":" << buf << "}\n";
}
}  // namespace

int run(const Options& opts) {
  platform::EngineConfig cfg;
  cfg.contentDir = opts.contentDir.empty() ? std::string(COGMARCH_CONTENT_DIR) : opts.contentDir;
  cfg.prefsPath = opts.prefsPath.empty() ? platform::Prefs::defaultPath() : opts.prefsPath;
  cfg.seed = opts.seed;
  cfg.screenWidth = opts.screenWidth;
  cfg.screenHeight = opts.screenHeight;
  // Only the presence of a variable is tested, so one set to an empty text counts as a display.
  const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  cfg.headless = opts.headless || !haveDisplay;

  if (!opts.prefsPath.empty() && !checkFileOption("--prefs", opts.prefsPath, true)) return kExitBadStart;
  if (!opts.inputPath.empty() && !checkFileOption("--input", opts.inputPath, false)) return kExitBadStart;
  if (!opts.recordPath.empty() && !checkFileOption("--record", opts.recordPath, true)) return kExitBadStart;
  const bool writesOut = !opts.dumpAt.empty() || !opts.screenshotAt.empty();
  if (writesOut) {
    std::error_code ec;
    // A folder that already exists is not an error here. The second test catches a path that is
    // something else, and `ec` decides which reason is printed.
    fs::create_directories(opts.outDir, ec);
    if (ec || !fs::is_directory(opts.outDir, ec)) {
      std::fprintf(stderr, "game: --out %s: cannot create the folder (%s)\n", opts.outDir.c_str(),
                   ec ? ec.message().c_str() : "a file of that name is in the way");
      return kExitBadStart;
    }
  }

  platform::Engine engine(cfg);
  // The sinks replay what the engine found while it was being built (a store kept aside, a
  // broken build list); start-up ends once both are attached.
  engine.log().addSink(platform::stderrSink(platform::LogLevel::Log));
  if (!opts.eventsPath.empty() && !engine.events().open(opts.eventsPath)) {
    std::fprintf(stderr, "game: cannot write events to %s\n", opts.eventsPath.c_str());
    return kExitBadStart;
  }
  engine.log().endStartup();
  platform::InstallOptions inst;
  // Taken from cfg and not from opts, so that a missing display counts as headless here too.
  inst.headless = cfg.headless;
  inst.inputScript = opts.inputPath;
  if (!platform::installPlatform(engine, inst)) return kExitBadStart;
  if (!opts.recordPath.empty())
    if (auto* input = engine.module<platform::Input>()) input->setRecorder(platform::makeInputRecorder());
  if (!opts.platform.empty()) {
    auto p = platform::devicePlatformFromName(opts.platform);
    if (!p) {
      std::fprintf(stderr, "game: unknown platform %s\n", opts.platform.c_str());
      return kExitBadStart;
    }
    engine.module<platform::Device>()->setPlatform(*p);
  }
  if (!opts.devicePath.empty()) {
    platform::DeviceProfile profile;
    std::string error;
    if (!platform::loadDeviceProfile(opts.devicePath, profile, error)) {
      std::fprintf(stderr, "game: --device %s\n", error.c_str());
      return kExitBadStart;
    }
    platform::applyDeviceProfile(engine, profile);
  }

  // Tested even when --scene is given; without it, the [0] below would read from an empty list.
  if (engine.scenes().buildOrder().empty()) {
    std::fprintf(stderr, "game: no scenes in %s/project.json\n", cfg.contentDir.c_str());
    return kExitBadStart;
  }
  platform::SceneLoadReport first =
      opts.scene.empty() ? engine.scenes().loadNow(engine.scenes().buildOrder()[0].name) : engine.scenes().loadNow(opts.scene);
  if (engine.scenes().currentName().empty()) {
    std::fprintf(stderr, "game: could not load the first scene\n");
    return kExitBadStart;
  }

  // Sorting lets one index walk the times, and it also sets the file numbers: --dump-at 5
  // --dump-at 2 writes dump-0.json at 2 s and dump-1.json at 5 s.
  std::vector<double> dumps = opts.dumpAt;
  std::sort(dumps.begin(), dumps.end());
  size_t nextDump = 0;
  std::vector<double> shots = opts.screenshotAt;
  std::sort(shots.begin(), shots.end());
  size_t nextShot = 0;
  warnUnreachable(engine, opts, "--dump-at", dumps);
  warnUnreachable(engine, opts, "--screenshot-at", shots);
  std::unique_ptr<platform::FrameCapture> capture;
  bool captureUnavailable = false;
  bool outputFailed = false;

  // The frame profile: one line per frame, written after the frame so it is not timed.
  std::ofstream profileOut;
  // The engine gets this object's address and the loop reads it after each frame, so it must
  // outlive the loop.
  platform::FrameProfile profile;
  if (!opts.profilePath.empty()) {
    profileOut.open(opts.profilePath);
    if (!profileOut) {
      std::fprintf(stderr, "game: cannot write the profile to %s\n", opts.profilePath.c_str());
      return 2;
    }
    engine.setFrameProfile(&profile);
  }

  const float step = static_cast<float>(1.0 / opts.fps);
  platform::Presenter* presenter = platform::presenter(engine);
  for (long frame = 0;; ++frame) {
    if (opts.frames && frame >= *opts.frames) break;
    // The slack absorbs rounding in the summed time: 1.9999999995 counts as 2. Both limits are
    // tested before a frame runs, so --frames 0 runs none.
    if (opts.seconds && engine.time().time + 1e-9 >= *opts.seconds) break;
    if (engine.quitRequested()) break;
    // Without a window each frame advances by the same fixed step, whatever the machine's speed;
    // with one, the presenter decides the time.
    float dt = presenter ? presenter->beginFrame(step) : step;
    engine.runFrame(dt);
    // Written before endFrame, so the last frame still gets its line when the window ends the
    // loop. Snapshots and pictures due in that frame are not taken.
    if (profileOut.is_open()) writeProfileLine(profileOut, engine, profile);
    if (presenter && !presenter->endFrame()) break;
    // A loop and not a single test, because one frame can pass several times. Those snapshots then
    // show the same state, each in its own file.
    while (nextDump < dumps.size() && engine.time().time + 1e-9 >= dumps[nextDump]) {
      fs::path p = fs::path(opts.outDir) / ("dump-" + std::to_string(nextDump) + ".json");
      std::ofstream out(p, std::ios::binary);
      out << platform::dumpJsonText(platform::snapshotScene(engine), 2) << '\n';
      // Closing flushes the buffer, so a write that fails late, as on a full disk, shows in the
      // test below.
      out.close();
      if (out) {
        engine.events().emit("dump", {{"file", p.string()}});
      } else {
        engine.log().error("Snapshot not written: cannot write " + p.string());
        outputFailed = true;
      }
      ++nextDump;
    }
    while (nextShot < shots.size() && engine.time().time + 1e-9 >= shots[nextShot]) {
      std::string error;
      if (!capture && !captureUnavailable) {
        capture = platform::makeFrameCapture(engine, error);
        if (!capture) {
          // No picture can be taken on this machine at all (no GL): said once, not a failure.
          engine.log().warning("Screenshots skipped: " + error);
          captureUnavailable = true;
        }
      }
      if (capture) {
        fs::path p = fs::path(opts.outDir) / ("screenshot-" + std::to_string(nextShot) + ".png");
        if (capture->savePng(p.string(), error)) {
          engine.events().emit("screenshot", {{"file", p.string()}});
        } else {
          engine.log().error("Screenshot not written: " + error);
          outputFailed = true;
        }
      }
      // Moves on even when no picture was taken; otherwise the loop would never end on a machine
      // without capture.
      ++nextShot;
    }
  }
  if (auto* device = engine.module<platform::Device>()) device->notifyQuit();
  if (!opts.recordPath.empty()) {
    auto* input = engine.module<platform::Input>();
    std::ofstream out(opts.recordPath, std::ios::binary);
    if (input && input->recorder()) out << input->recorder()->script();
    out.close();
    if (!out) {
      std::fprintf(stderr, "game: cannot write the recorded input to %s\n", opts.recordPath.c_str());
      outputFailed = true;
    }
  }
  // Asked after the loop and the quit notice, so a write that failed at any point up to here
  // counts.
  if (engine.events().writeFailed()) {
    std::fprintf(stderr, "game: the event stream %s is incomplete: a write failed (disk full?)\n",
                 opts.eventsPath.c_str());
    outputFailed = true;
  }
  return outputFailed ? kExitOutputFailed : 0;
}

}  // namespace cogmarch
