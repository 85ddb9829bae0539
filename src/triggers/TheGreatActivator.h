#pragma once
// Switches a set of objects on a while after it starts. Switched off before then, it
// never does.

#include <vector>

#include "platform/core/engine.h"

namespace game {

class TheGreatActivator : public platform::Component {
public:
  static constexpr const char* kTypeName = "TheGreatActivator";
  static void reflect(platform::TypeBuilder<TheGreatActivator>& t);

  std::vector<platform::ObjectRef> targets;  // switched on in this order
  float delay = 2.5f;                        // seconds after the start

  platform::Routine startTimed() override;
};

}  // namespace game
