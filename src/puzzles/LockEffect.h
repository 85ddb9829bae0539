#pragma once
// Short-lived effects around a lock puzzle (sparks when a safe opens, smoke after a bomb):
// "CreateEffect", usually bound to a lock container's activation list, spawns every entry
// and removes the copies, and then this object, after their delays.

#include <vector>

#include "platform/core/engine.h"

namespace game {

struct LockEffects {
  static constexpr const char* kRecordName = "LockEffects";
  static void reflect(platform::RecordBuilder<LockEffects>& r);

  platform::ObjectRef effect;    // template to copy
  platform::ObjectRef createAt;  // where; unset: at the main camera (the origin without one)
  float removeAfter = 2;         // seconds the copy lives; 0 or less keeps it
};

class LockEffect : public platform::Component {
public:
  static constexpr const char* kTypeName = "LockEffect";
  static void reflect(platform::TypeBuilder<LockEffect>& t);

  float removeAfter = 2;  // seconds from CreateEffect until this object goes; 0 or less keeps it
  std::vector<LockEffects> effects;

  void onCreate() override { thisTransform = &object(); }
  void CreateEffect();

private:
  platform::ObjectRef thisTransform;
};

}  // namespace game
