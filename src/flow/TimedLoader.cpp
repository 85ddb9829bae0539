#include "flow/TimedLoader.h"

#include "platform/scene/scene_store.h"

namespace game {

platform::Routine loadScene(platform::Engine& engine, std::string scene, LoadWay way) {
  if (way == LoadWay::Background) co_await engine.scenes().loadInBackground(scene);
  else engine.scenes().load(scene);
}

platform::Routine TimedLoader::startTimed() {
  // Nothing is shown meanwhile and input is ignored: the wait is the loading screen.
  co_await platform::wait(wait_);
  co_await loadScene(engine(), target_, way_);
}

}  // namespace game
