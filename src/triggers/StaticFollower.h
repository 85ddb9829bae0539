#pragma once
// Follows another object's position at the offset it had when created; does not turn
// with it.

#include "platform/core/engine.h"

namespace game {

class StaticFollower : public platform::Component {
public:
  static constexpr const char* kTypeName = "StaticFollower";
  static void reflect(platform::TypeBuilder<StaticFollower>& t);

  platform::ObjectRef target;

  void onCreate() override;
  void afterFrame() override;

private:
  platform::Vec3 relativePos{0.0f};
};

}  // namespace game
