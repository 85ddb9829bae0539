#pragma once
// The delayed monsters: a spawner object that releases its monster after it has been
// active for LifeTime seconds, then removes itself. A spawner placed switched off and
// switched on by a trigger thus lets the monster out a while after the trigger. Members
// differ only in whether they hide the monster when they are created.

#include "platform/core/engine.h"

namespace game {

class DelayedMonster : public platform::Component {
public:
  static constexpr const char* kTypeName = "DelayedMonster";
  static void reflect(platform::TypeBuilder<DelayedMonster>& t);

  float LifeTime = 5.1f;         // seconds of active time before the release
  platform::ObjectRef monstr;    // switched on at the release

  float activeTime() const { return RespawnTime; }

  void onCreate() override;
  void everyFrame() override;

protected:
  explicit DelayedMonster(bool hideAtCreation) : hideAtCreation_(hideAtCreation) {}

private:
  float RespawnTime = 0;  // active seconds so far
  bool hideAtCreation_;
};

}  // namespace game
