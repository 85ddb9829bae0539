#include "app/runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/install.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_store.h"
#include "platform/scene/snapshot.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;

namespace cogmarch {

namespace {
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
  const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  cfg.headless = opts.headless || !haveDisplay;

  platform::Engine engine(cfg);
  engine.log().addSink(platform::stderrSink(platform::LogLevel::Log));
  if (!opts.eventsPath.empty() && !engine.events().open(opts.eventsPath)) {
    std::fprintf(stderr, "game: cannot write events to %s\n", opts.eventsPath.c_str());
    return 2;
  }
  platform::InstallOptions inst;
  inst.headless = cfg.headless;
  inst.inputScript = opts.inputPath;
  if (!platform::installPlatform(engine, inst)) return 2;
  if (!opts.platform.empty()) {
    auto p = platform::devicePlatformFromName(opts.platform);
    if (!p) {
      std::fprintf(stderr, "game: unknown platform %s\n", opts.platform.c_str());
      return 2;
    }
    engine.module<platform::Device>()->setPlatform(*p);
  }

  if (engine.scenes().buildOrder().empty()) {
    std::fprintf(stderr, "game: no scenes in %s/project.json\n", cfg.contentDir.c_str());
    return 2;
  }
  platform::SceneLoadReport first =
      opts.scene.empty() ? engine.scenes().loadNow(engine.scenes().buildOrder()[0].name) : engine.scenes().loadNow(opts.scene);
  if (engine.scenes().currentName().empty()) {
    std::fprintf(stderr, "game: could not load the first scene\n");
    return 2;
  }

  std::vector<double> dumps = opts.dumpAt;
  std::sort(dumps.begin(), dumps.end());
  size_t nextDump = 0;
  if (!dumps.empty()) fs::create_directories(opts.outDir);
  std::vector<double> shots = opts.screenshotAt;
  std::sort(shots.begin(), shots.end());
  size_t nextShot = 0;
  if (!shots.empty()) fs::create_directories(opts.outDir);
  std::unique_ptr<platform::FrameCapture> capture;
  bool captureUnavailable = false;

  // The frame profile: one line per frame, written after the frame so it is not timed.
  std::ofstream profileOut;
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
    if (opts.seconds && engine.time().time + 1e-9 >= *opts.seconds) break;
    if (engine.quitRequested()) break;
    float dt = presenter ? presenter->beginFrame(step) : step;
    engine.runFrame(dt);
    if (profileOut.is_open()) writeProfileLine(profileOut, engine, profile);
    if (presenter && !presenter->endFrame()) break;
    while (nextDump < dumps.size() && engine.time().time + 1e-9 >= dumps[nextDump]) {
      fs::path p = fs::path(opts.outDir) / ("dump-" + std::to_string(nextDump) + ".json");
      std::ofstream(p) << platform::snapshotScene(engine).dump(2) << '\n';
      engine.events().emit("dump", {{"file", p.string()}});
      ++nextDump;
    }
    while (nextShot < shots.size() && engine.time().time + 1e-9 >= shots[nextShot]) {
      std::string error;
      if (!capture && !captureUnavailable) {
        capture = platform::makeFrameCapture(engine, error);
        if (!capture) {
          engine.log().warning("Screenshots skipped: " + error);
          captureUnavailable = true;
        }
      }
      if (capture) {
        fs::path p = fs::path(opts.outDir) / ("screenshot-" + std::to_string(nextShot) + ".png");
        if (capture->savePng(p.string(), error)) engine.events().emit("screenshot", {{"file", p.string()}});
        else engine.log().warning("Screenshot not written: " + error);
      }
      ++nextShot;
    }
  }
  if (auto* device = engine.module<platform::Device>()) device->notifyQuit();
  return 0;
}

}  // namespace cogmarch
