#pragma once
// A lamp that flickers: every frame it is lit with even odds, independently of the frame
// before.

#include "platform/core/engine.h"

namespace game {

class CharacteLamp : public platform::Component {
public:
  static constexpr const char* kTypeName = "CharacteLamp";
  static void reflect(platform::TypeBuilder<CharacteLamp>& t);

  platform::ObjectRef lamp;  // the lamp whose object flickers
  int rand = 0;              // this frame's draw in [0, 100); lit below 50

  void everyFrame() override;
};

}  // namespace game
