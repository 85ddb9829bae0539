/*
 * Gives each fuzzing process a temporary folder, made on the first call of scratch() and filled
 * through writeFile, and builds engines that can read their content from it.
 */
#include "fuzz_support.h"

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "platform/install.h"

namespace fuzz {

namespace fs = std::filesystem;

fs::path realContent() { return COGMARCH_CONTENT_DIR; }

const fs::path& scratch() {
  // Per process: libFuzzer's -jobs/-workers run several processes side by side.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("cogmarch-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratch(), ec);
    });
    return d;
  }();
  return dir;
}

void writeFile(const std::string& rel, std::string_view bytes) {
  fs::path p = scratch() / rel;
  fs::create_directories(p.parent_path());
  // The stream is a temporary, so the file is flushed and closed before the function returns and
  // can be read at once.
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Borrows the bytes without copying, so the view must not outlive them.
std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

std::unique_ptr<platform::Engine> headlessEngine(const fs::path& contentDir, const std::string& prefs) {
  platform::EngineConfig cfg;
  cfg.contentDir = contentDir.string();
  cfg.prefsPath = prefs;
  auto engine = std::make_unique<platform::Engine>(cfg);
  platform::installPlatform(*engine, platform::InstallOptions{});
  return engine;
}

}  // namespace fuzz
