#pragma once
// The one-shot switch triggers: a trigger volume that waits for the first body of one tag,
// switches a fixed list of scene objects on and off, and then removes (or switches off)
// its own object, so a scare happens once per visit of the level. Each member fixes its
// tag, its lists and its ending in its constructor. Some stage further switches over time
// (a fall of stones): each waits its own delay from the firing, and the longest one ends
// the trigger, so none of them is cut off. Some fire while the body stays inside instead
// of on its entry, and some stay armed for the next visit.

#include <vector>

#include "platform/core/engine.h"

namespace platform {
class Collider;
}

namespace game {

class OneShotSwitch : public platform::Component {
public:
  static constexpr const char* kTypeName = "OneShotSwitch";
  static void reflect(platform::TypeBuilder<OneShotSwitch>& t);

  bool hasFired() const { return triggerEnter; }
  const char* requiredTag() const { return tag_; }

  void onCreate() override;
  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeStay(platform::Collider& other) override;

protected:
  enum class Then { DestroySelf, SwitchOffSelf, Stay };
  enum class Fires { OnEntry, WhileInside };
  struct Switch {
    platform::ObjectRef* target;  // a field of the member
    bool on;
  };
  struct Staged {
    double delay;                 // seconds after the firing
    platform::ObjectRef* target;  // switched on then
  };
  struct Options {
    std::vector<Staged> staged = {};
    double destroyDelay = 0;  // with Then::DestroySelf: seconds after the ending is due
    Fires fires = Fires::OnEntry;
    bool reportsUnsetTargets = false;  // a scare with nothing to switch is a gap in the level
  };
  OneShotSwitch(const char* tag, std::vector<Switch> atCreation, std::vector<Switch> whenFired, Then then);
  OneShotSwitch(const char* tag, std::vector<Switch> atCreation, std::vector<Switch> whenFired, Then then,
                Options options);

  // Runs once, after triggerEnter is set: the switches, the staged ones, then the ending.
  virtual void fire();
  static void apply(const std::vector<Switch>& switches);
  void finish();
  bool isOfTag(const platform::Collider& other) const;

  bool triggerEnter = false;

private:
  void tryFire(platform::Collider& other);
  void reportUnsetTargets();
  platform::Routine stage(Staged s, bool last);

  const char* tag_;
  std::vector<Switch> atCreation_;
  std::vector<Switch> whenFired_;
  Then then_;
  Options options_;
};

}  // namespace game
