#pragma once
// The lock container: the object in a level that opens a lock
// puzzle and delivers the container's own activation once the puzzle is solved.
//
// Opening (open(), the message "Open", or a tap on the container's collider):
//   1. spawns a copy of `lockTemplate` (at the template's own pose, as a scene root);
//   2. hands the lock this container and the activating player: every component of the
//      copy (its descendants included) that declares a field "lockParent" gets this
//      container's object (an ObjectRef field) or this component (a Ref<LockContainer>
//      field), and every one that declares an ObjectRef field "activator" gets the player;
//   3. switches the player object off while the lock is shown;
//   4. switches this component off, so that it cannot be opened twice.
// The lock reports back through the container's operations:
//   container->locked = false; container->activate();      // solved
//   container->failActivation();                            // set off (a bomb)
//   activator->setActive(true); container->setEnabled(true); // at its exit
// Nothing is restored by the container itself: the lock's exit does that.
//
// An activation sends each entry of its list, in order, as an argument-free message by
// name to the entry's target object (unset or destroyed targets are skipped). A container
// that is no longer locked activates at once when opened, without a lock.
//
// Scene fields: "lockTemplate" ({"template": ...}), "locked", "activatorTag",
// "openOnClick", "activationList" and "failedActivationList" (arrays of
// {"target": {"object": ...}, "message": "pickup"}).

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace platform {

// One entry of an activation list.
struct LockMessage {
  static constexpr const char* kRecordName = "LockMessage";
  static void reflect(RecordBuilder<LockMessage>& r) {
    r.field("target", &LockMessage::target).field("message", &LockMessage::message);
  }
  ObjectRef target;     // receives the message; unset: the entry is skipped
  std::string message;  // an argument-free message name; "" skips the entry
};

class LockContainer : public Component {
public:
  static constexpr const char* kTypeName = "LockContainer";
  static void reflect(TypeBuilder<LockContainer>& t);

  ObjectRef lockTemplate;                       // the lock puzzle to show
  bool locked = true;                           // cleared by the lock when it is solved
  std::string activatorTag = "Player";          // who opens it by "Open" or a tap
  bool openOnClick = true;                      // a tap or click on its collider opens it
  std::vector<LockMessage> activationList;      // sent by activate()
  std::vector<LockMessage> failedActivationList;  // sent by failActivation()

  // Opens the lock for `activator` (see above). Refused, returning false, while the
  // component is switched off (a lock is shown), without an activator, or without a
  // template to copy (logged as a warning). An unlocked container activates instead and
  // returns true.
  bool open(SceneObject* activator);
  // Message "Open": open() for the active object tagged `activatorTag`.
  void openByTag();
  // Messages "Activate" and "FailActivation": send the lists.
  void activate();
  void failActivation();

  // The lock copy this container made last, while it exists.
  SceneObject* lock() const { return lock_.get(); }
  int activations() const { return activations_; }  // activate() calls so far

  void onPointerClick() override;

private:
  void send(const std::vector<LockMessage>& list);
  void handOver(SceneObject& lock, SceneObject& activator);
  ObjectRef lock_;
  int activations_ = 0;
};

}  // namespace platform
