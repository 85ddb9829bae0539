#pragma once
// The one-shot switch triggers: a trigger volume that waits for the first body of one tag,
// switches a fixed list of scene objects on and off, and then removes (or switches off)
// its own object, so a scare happens once per visit of the level. Each member fixes its
// tag, its lists and its ending in its constructor; TriggerTimer also stages its switches
// over time.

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

protected:
  enum class Then { DestroySelf, SwitchOffSelf };
  struct Switch {
    platform::ObjectRef* target;  // a field of the member
    bool on;
  };
  OneShotSwitch(const char* tag, std::vector<Switch> atCreation, std::vector<Switch> whenFired, Then then)
      : tag_(tag), atCreation_(std::move(atCreation)), whenFired_(std::move(whenFired)), then_(then) {}

  // Runs once, after triggerEnter is set: the switches, then the ending.
  virtual void fire();
  static void apply(const std::vector<Switch>& switches);
  void finish();

  bool triggerEnter = false;

private:
  const char* tag_;
  std::vector<Switch> atCreation_;
  std::vector<Switch> whenFired_;
  Then then_;
};

}  // namespace game
