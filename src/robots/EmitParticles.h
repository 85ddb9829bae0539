#pragma once
// A signal receiver: "OnSignal" starts its particle emitter emitting.

#include "platform/core/engine.h"

namespace game {

class EmitParticles : public platform::Component {
public:
  static constexpr const char* kTypeName = "EmitParticles";
  static void reflect(platform::TypeBuilder<EmitParticles>& t);

  void OnSignal();
};

}  // namespace game
