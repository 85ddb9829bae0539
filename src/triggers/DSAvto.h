#pragma once
// Starts burning as soon as it starts; after its lifetime it keeps a sound silenced while
// it goes on, and the object stays.

#include "triggers/DissolveCore.h"

namespace game {

class DSAvto : public DissolveEffect {
public:
  static constexpr const char* kTypeName = "DSAvto";
  static void reflect(platform::TypeBuilder<DSAvto>& t);
  DSAvto() : DissolveEffect(0.2f, End::SilenceOnly) {}
  void start() override { request(); }
};

}  // namespace game
