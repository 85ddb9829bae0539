#pragma once
// One item of AR's count, done when this component starts: place it on an object that the
// level switches on when the item is done. One that starts before AR is undone by AR's
// reset.

#include "platform/core/engine.h"

namespace game {

class AR1 : public platform::Component {
public:
  static constexpr const char* kTypeName = "AR1";
  static void reflect(platform::TypeBuilder<AR1>& t) {}

  void start() override;
};

}  // namespace game
