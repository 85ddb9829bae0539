/*
 * Three components that turn elapsed time and engine events into log lines or scene loads. The two
 * timed ones work in a routine that suspends in wait() and reads its fields after resuming, while
 * the logger only overrides event methods and holds no state. Each log line carries a reference to
 * the component's own object.
 */
#include "platform/scene/scene_tools.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_store.h"

namespace platform {

void TimedLog::reflect(TypeBuilder<TimedLog>& t) {
  t.field("text", &TimedLog::text);
  t.field("interval", &TimedLog::interval);
  t.field("count", &TimedLog::count);
  t.state("written", &TimedLog::written_);
}

Routine TimedLog::startTimed() {
  // A count of zero or less keeps the loop going without end. With count 3 the lines end in 1, 2
  // and 3, the first of them one interval after the start.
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

void EventLogger::reflect(TypeBuilder<EventLogger>&) {}

void EventLogger::onVolumeEnter(Collider& other) {
  engine().log().log(other.object().name() + " entered " + object().name(), ObjectRef(&object()));
}
void EventLogger::onVolumeLeave(Collider& other) {
  engine().log().log(other.object().name() + " left " + object().name(), ObjectRef(&object()));
}
void EventLogger::onContactBegin(const Collision& c) {
  // A collision can arrive without a collider, and is then logged with "?" as the other name.
  std::string other = c.collider ? c.collider->object().name() : std::string("?");
  engine().log().log(object().name() + " hit " + other, ObjectRef(&object()));
}
void EventLogger::onPointerDown() { engine().log().log(object().name() + " pressed", ObjectRef(&object())); }
void EventLogger::onPointerClick() { engine().log().log(object().name() + " clicked", ObjectRef(&object())); }

COGMARCH_REGISTER(EventLogger)
COGMARCH_REGISTER(TimedLog)
COGMARCH_REGISTER(TimedSceneLoad)

}  // namespace platform
