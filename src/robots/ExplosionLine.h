#pragma once
// One light streak of an explosion: shown for a few frames after each activation.

#include "platform/core/engine.h"

namespace game {

class ExplosionLine : public platform::Component {
public:
  static constexpr const char* kTypeName = "ExplosionLine";
  static void reflect(platform::TypeBuilder<ExplosionLine>& t);

  int frames = 2;  // frames the streak stays

  void onEnable() override { _frames = 0; }
  void everyFrame() override;

private:
  int _frames = 0;
};

}  // namespace game
