#pragma once
// A signal receiver: "OnSignal" removes an object (handed back if it is a cached copy).

#include "platform/core/engine.h"

namespace game {

class DestroyObject : public platform::Component {
public:
  static constexpr const char* kTypeName = "DestroyObject";
  static void reflect(platform::TypeBuilder<DestroyObject>& t);

  platform::ObjectRef objectToDestroy;

  void OnSignal();
};

}  // namespace game
