#pragma once
// What the fuzz programs share: a content folder of their own (bytes become files there, so
// the file-reading paths run exactly as in the game) and a headless engine over a folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace fuzz {

// The repository's content folder (read only: templates and assets the seeds name).
std::filesystem::path realContent();
// A folder for this process alone, emptied on first use and removed at exit.
const std::filesystem::path& scratch();
// Writes `bytes` to scratch()/rel, creating folders.
void writeFile(const std::string& rel, std::string_view bytes);
std::string_view text(const uint8_t* data, size_t size);
// An engine over `contentDir` with every subsystem installed, as the game runs headless.
std::unique_ptr<platform::Engine> headlessEngine(const std::filesystem::path& contentDir, const std::string& prefs = "");

}  // namespace fuzz
