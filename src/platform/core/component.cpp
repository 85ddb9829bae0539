/*
 * Forwards a component's requests to the services that own the work: enabling goes to the
 * lifecycle, routines to the engine's scheduler, broadcasts to the object. Both by-name starts and
 * message calls look the handler up in the type's message table, and any routine it returns passes
 * through the first startRoutine, which decides whether it may run. These paths use object_ and
 * type_ unchecked, so both must be set first.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/object.h"
#include "platform/core/routine_scheduler.h"

namespace platform {

Component::~Component() = default;

void Component::onCameraImage(RenderTexture&, RenderTexture&) {}

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool on) { engine().lifecycle().setEnabled(*this, on); }

RoutineHandle Component::startRoutine(Routine r, std::string_view name) {
  if (!r.valid()) return {};
  // Only the object's state counts here: a component whose own enabled flag is off can still start
  // routines.
  if (destroyed_ || !object_->activeInHierarchy()) {
    // A routine cannot start on an inactive object; it would end at once anyway.
    engine().log().error("Routine '" + std::string(name) + "' not started: object '" + object_->name() +
                             "' is switched off (start it once the object is active)",
                         ObjectRef(object_));
    return {};
  }
  return engine().routines().start(*this, std::move(r), std::string(name));
}

RoutineHandle Component::startRoutine(std::string_view method) {
  MessageId id(method);
  const MessageInfo* m = type_->findMessage(id);
  if (!m || !m->routine) {
    engine().log().error("Routine '" + std::string(method) + "' not started: " + typeName() +
                             " declares no routine of that name",
                         ObjectRef(object_));
    return {};
  }
  // A routine handler hands its Routine back through this pointer; nothing is scheduled until the
  // call below.
  Routine r;
  m->call(*this, {}, &r);
  if (!r.valid()) return {};
  return startRoutine(std::move(r), method);
}

void Component::stopRoutines(std::string_view name) { engine().routines().stopByName(*this, name); }

void Component::stopAllRoutines() { engine().routines().stopAll(*this); }

namespace {
Routine invokeLater(Component& self, MessageId msg, double delay) {
  co_await wait(delay);
  self.call(msg);
}
}  // namespace

// Checks the name now, because call() after the delay would only return false, unlogged.
void Component::invoke(std::string_view method, double delay) {
  MessageId id(method);
  if (!type_->findMessage(id)) {
    engine().log().error("Delayed call to " + typeName() + "." + std::string(method) + " on '" + object_->name() +
                             "' dropped: the type declares no message of that name",
                         ObjectRef(object_));
    return;
  }
  // The prefix keeps the pending wait apart from the handler's own routine: invoke("open", 2)
  // waits as "invoke:open", and if "open" is a routine it then runs as "open", beyond
  // cancelInvoke's reach.
  startRoutine(invokeLater(*this, id, delay), std::string("invoke:") + std::string(method));
}

void Component::cancelInvoke(std::string_view method) { stopRoutines(std::string("invoke:") + std::string(method)); }

bool Component::sendMessage(MessageId msg, const MessageArg& arg, bool requireReceiver) {
  return object_->sendMessage(msg, arg, requireReceiver);
}

bool Component::sendMessage(std::string_view msg, const MessageArg& arg, bool requireReceiver) {
  return object_->sendMessage(MessageId(msg), arg, requireReceiver);
}

// True means a handler was found, even if its routine was then refused because the object is
// inactive.
bool Component::call(MessageId msg, const MessageArg& arg) {
  const MessageInfo* m = type_->findMessage(msg);
  if (!m) return false;
  Routine r;
  m->call(*this, arg, &r);
  if (r.valid()) startRoutine(std::move(r), msg.name());
  return true;
}

}  // namespace platform
