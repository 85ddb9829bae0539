#pragma once
// Shows the Russian or the English variant of a sign when its scene starts. With no
// language stored (or a value nobody expects) both stay as the scene placed them.

#include "platform/core/engine.h"

namespace game {

class RUSENG : public platform::Component {
public:
  static constexpr const char* kTypeName = "RUSENG";
  static void reflect(platform::TypeBuilder<RUSENG>& t);
  platform::ObjectRef thisObjectENG;
  platform::ObjectRef thisObjectRU;
  void start() override;
};

}  // namespace game
