// A template file from the bytes, placed twice by a scene (at the top and as a child) and
// spawned once more at run time, beside copies of the real templates it may use.

#include "fuzz_support.h"
#include "platform/core/object.h"
#include "platform/scene/scene_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = [] {
    fs::create_directories(fuzz::scratch() / "templates");
    for (auto& f : fs::directory_iterator(fuzz::realContent() / "templates"))
      fs::copy_file(f.path(), fuzz::scratch() / "templates" / f.path().filename(), fs::copy_options::overwrite_existing);
    fuzz::writeFile("project.json", R"({"scenes": ["a"]})");
    fuzz::writeFile("scenes/a.json", R"({"objects": [{"name": "Placed", "use": "Fuzzed"},
      {"name": "Holder", "children": [{"name": "Inner", "use": "Fuzzed", "position": [1, 0, 0]}]}]})");
    return true;
  }();
  (void)prepared;
  fuzz::writeFile("templates/Fuzzed.json", fuzz::text(data, size));
  auto engine = fuzz::headlessEngine(fuzz::scratch());
  engine->scenes().loadNow("a");
  engine->runFrames(2);
  if (platform::SceneObject* t = engine->scenes().sharedTemplate("Fuzzed")) engine->spawn(*t);
  engine->runFrames(1);
  return 0;
}
