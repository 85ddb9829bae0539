#pragma once
// Sparks that remove themselves once their time is up.

#include "platform/core/engine.h"

namespace game {

class Sparks01 : public platform::Component {
public:
  static constexpr const char* kTypeName = "Sparks01";
  static void reflect(platform::TypeBuilder<Sparks01>& t);

  float LifeTime = 5.1f;  // seconds

  void everyFrame() override;

private:
  float RespawnTime = 0;  // seconds counted so far
};

}  // namespace game
