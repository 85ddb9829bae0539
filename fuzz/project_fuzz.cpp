// The project file and a build list, both from the same bytes, then every scene of the
// build order they give loaded by name and by index.

#include "fuzz_support.h"
#include "platform/scene/scene_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = [] {
    for (const char* s : {"a", "b", "Level1", "MainMenu"})
      fuzz::writeFile(std::string("scenes/") + s + ".json", R"({"objects": [{"name": "In"}]})");
    return true;
  }();
  (void)prepared;
  const std::string_view bytes = fuzz::text(data, size);
  fuzz::writeFile("project.json", bytes);
  fuzz::writeFile("build/more.json", bytes);
  platform::EngineConfig cfg;
  cfg.contentDir = fuzz::scratch().string();
  platform::Engine engine(cfg);
  auto& scenes = engine.scenes();
  const size_t n = std::min<size_t>(scenes.buildOrder().size(), 8);
  for (size_t i = 0; i < n; ++i) {
    const std::string name = scenes.buildOrder()[i].name;
    scenes.loadNow(name);
    scenes.resolve(name);
    scenes.load(static_cast<int>(i));
    engine.runFrames(1);
  }
  return 0;
}
