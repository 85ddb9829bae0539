#pragma once
// Signals: how the scenes wire one component to others without code. A component that has
// something to report owns SignalSender fields; the level designer fills each with
// ReceiverItem entries (a target object, a message name, a delay). Firing the sender
// delivers every entry's message after its own delay, as timed routines owned by the
// firing component, so deactivating or destroying the sender drops what is still waiting.
// Each delivery to a live receiver is also an event "signal" (sender, component, receiver,
// action) in the event stream.
//
// Both are plain records: any component declares `t.field("enterSignals", &T::enterSignals)`
// and a scene file fills it:
//   "enterSignals": {"onlyOnce": true, "receivers": [
//     {"receiver": {"object": "Door"}, "action": "OnSignal", "delay": 0.5}]}

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace game {

struct ReceiverItem {
  static constexpr const char* kRecordName = "ReceiverItem";
  static void reflect(platform::RecordBuilder<ReceiverItem>& r);

  platform::ObjectRef receiver;    // whose components get the message; destroyed counts as none
  std::string action = "OnSignal"; // the message, called without argument, receiver required
  float delay = 0;                 // seconds between the firing and the delivery; 0 = a later frame

  // The routine of one delivery, for `sender` to own (only SendSignals starts it). It works
  // on a copy of this entry, so later edits of the list do not reach a waiting delivery.
  platform::Routine SendWithDelay(platform::Component& sender) const;
};

struct SignalSender {
  static constexpr const char* kRecordName = "SignalSender";
  static void reflect(platform::RecordBuilder<SignalSender>& r);

  bool onlyOnce = false;               // at most one firing in the sender's lifetime
  std::vector<ReceiverItem> receivers; // in designer order

  // Starts one delivery per entry, owned by `sender`; none is delivered inside this call.
  void SendSignals(platform::Component& sender);
  bool fired() const { return hasFired; }

private:
  bool hasFired = false;  // set by the first firing, never cleared
};

// The warning for an entry whose receiver is missing:
//   No receiver of signal "OnSignal" on object Door (TriggerOnTag)
std::string noReceiverWarning(const std::string& action, const platform::Component& sender);

}  // namespace game
