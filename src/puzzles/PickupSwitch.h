#pragma once
// The pickups and quest steps that only switch scene objects: one argument-free operation
// (pickup, Picap, GGame1, com, ...) that the scene binds to a signal entry or a lock
// container's activation list. It works through a fixed list of the member's reference
// fields in order, switching each on or off or destroying it. Running it again repeats the
// list; objects destroyed the first time are skipped.
//
// Each member fixes its list in its constructor and names its operation in its reflection.

#include <vector>

#include "platform/core/engine.h"

namespace game {

class PickupSwitch : public platform::Component {
public:
  static constexpr const char* kTypeName = "PickupSwitch";
  static void reflect(platform::TypeBuilder<PickupSwitch>& t) {}

  // The member's operation.
  virtual void run();

protected:
  enum class Act {
    On,
    Off,
    DestroyNow,         // gone within the call
    DestroyEndOfFrame,  // gone at the end of the frame
  };
  struct Step {
    platform::ObjectRef* target;  // a field of the member
    Act act;
  };
  explicit PickupSwitch(std::vector<Step> steps) : steps_(std::move(steps)) {}
  void switchAll();

private:
  std::vector<Step> steps_;
};

}  // namespace game
