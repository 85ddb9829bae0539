/*
 * Turns one firing into a separate timed routine per receiver entry. SendSignals decides whether
 * the firing counts and starts the routines on the sender; each then runs deliver, which waits,
 * looks up both ends again and sends the message or logs a warning.
 */
#include "robots/signals/SignalSender.h"

namespace game {

using platform::Component;
using platform::ComponentHandle;
using platform::Routine;

void ReceiverItem::reflect(platform::RecordBuilder<ReceiverItem>& r) {
  r.field("receiver", &ReceiverItem::receiver);
  r.field("action", &ReceiverItem::action);
  r.field("delay", &ReceiverItem::delay);
}

void SignalSender::reflect(platform::RecordBuilder<SignalSender>& r) {
  r.field("onlyOnce", &SignalSender::onlyOnce);
  r.field("receivers", &SignalSender::receivers);
  r.state("hasFired", &SignalSender::hasFired);
}

std::string noReceiverWarning(const std::string& action, const Component& sender) {
  return "No receiver of signal \"" + action + "\" on object " + sender.object().name() + " (" + sender.typeName() +
         ")";
}

namespace {

// Holds the entry by value and the sender by handle, because the list may change and the sender
// may go while the routine waits.
Routine deliver(ReceiverItem item, ComponentHandle senderHandle) {
  co_await platform::wait(item.delay);
  Component* sender = senderHandle.get();
  if (!sender) co_return;  // the routine dies with its owner; nothing to report to
  if (platform::SceneObject* target = item.receiver.get()) {
    // Scripted runs (--events) show the wiring of a level as it fires.
    platform::EventStream& events = sender->engine().events();
    // Emitted before the message is sent, so the signal precedes in the stream whatever events the
    // receiver causes while handling it.
    if (events.isOpen() || events.observer)
      events.emit("signal", {{"sender", sender->object().name()},
                           {"component", sender->typeName()},
                           {"receiver", target->name()},
                           {"action", item.action}});
    target->sendMessage(item.action, {}, true);
  } else {
    sender->engine().log().warning(noReceiverWarning(item.action, *sender), platform::ObjectRef(&sender->object()));
  }
}

}  // namespace

Routine ReceiverItem::SendWithDelay(Component& sender) const { return deliver(*this, ComponentHandle(&sender)); }

void SignalSender::SendSignals(Component& sender) {
  // A repeat is refused only when both flags are set; a firing with an empty list still counts as
  // the first.
  if (hasFired && onlyOnce) return;
  for (const ReceiverItem& item : receivers) sender.startRoutine(item.SendWithDelay(sender));
  hasFired = true;
}

}  // namespace game
