#include "platform/scene/scene_tools.h"

#include "platform/core/engine.h"
#include "platform/scene/scene_store.h"

namespace platform {

void TimedLog::reflect(TypeBuilder<TimedLog>& t) {
  t.field("text", &TimedLog::text);
  t.field("interval", &TimedLog::interval);
  t.field("count", &TimedLog::count);
  t.state("written", &TimedLog::written_);
}

Routine TimedLog::startTimed() {
  while (count <= 0 || written_ < count) {
    co_await wait(interval);
    ++written_;
    engine().log().log(text + " " + std::to_string(written_), ObjectRef(&object()));
  }
}

void TimedSceneLoad::reflect(TypeBuilder<TimedSceneLoad>& t) {
  t.field("scene", &TimedSceneLoad::scene);
  t.field("delay", &TimedSceneLoad::delay);
  t.field("background", &TimedSceneLoad::background);
}

Routine TimedSceneLoad::startTimed() {
  co_await wait(delay);
  if (background) co_await engine().scenes().loadInBackground(scene);
  else engine().scenes().load(scene);
}

COGMARCH_REGISTER(TimedLog)
COGMARCH_REGISTER(TimedSceneLoad)

}  // namespace platform
