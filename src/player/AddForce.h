#pragma once
// Kicks its rigid body in a random direction whenever the primary pointer button goes down.

#include "platform/core/engine.h"

namespace game {

class AddForce : public platform::Component {
public:
  static constexpr const char* kTypeName = "AddForce";
  static void reflect(platform::TypeBuilder<AddForce>& t);
  float strength = 0;  // each force component is drawn from [-strength, strength] newtons
  void everyFrame() override;
};

}  // namespace game
