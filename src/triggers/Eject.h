#pragma once
// Throws its own rigid body once when it starts: gravity on, one push and one twist.

#include "platform/core/engine.h"

namespace game {

class Eject : public platform::Component {
public:
  static constexpr const char* kTypeName = "Eject";
  static void reflect(platform::TypeBuilder<Eject>& t);

  platform::Vec3 force{0.0f};   // newtons, over one physics step
  platform::Vec3 torque{0.0f};  // newton-metres, over one physics step

  void start() override;
};

}  // namespace game
