// A preferences store file holding the bytes. Beyond not crashing: what the store read
// must survive a write and a fresh read unchanged, and a bad file must be kept aside.

#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dir = fuzz::scratch() / "store";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.json").string();
  fuzz::writeFile("store/prefs.json", fuzz::text(data, size));

  platform::Log log;
  platform::Prefs first(path, &log);
  auto expected = first.all();
  for (auto& [key, value] : expected) {
    if (first.getInt(key, value ^ 1) != value || !first.hasKey(key)) std::abort();
  }
  first.setInt("FuzzWritten", 7);
  expected["FuzzWritten"] = 7;
  if (first.inMemoryOnly()) return 0;

  platform::Prefs second(path, &log);
  if (second.all() != expected) std::abort();
  second.deleteAll();
  platform::Prefs third(path, &log);
  if (!third.all().empty()) std::abort();
  return 0;
}
