// A scene file: read from the bytes, built in a headless engine over the real content (so
// templates and assets it names resolve), created and run for a few frames.

#include "fuzz_support.h"
#include "platform/core/json_text.h"
#include "platform/scene/scene_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  std::string error;
  if (!platform::parseJsonText(fuzz::text(data, size), doc, error)) return 0;
  auto engine = fuzz::headlessEngine(fuzz::realContent());
  engine->scenes().loadFromJson(doc, "Fuzzed");
  engine->runFrames(3);
  return 0;
}
