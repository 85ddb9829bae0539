#pragma once
// The three-object language switcher: shows three Russian or three English objects when
// its scene starts. With no language stored (or a value nobody expects) all six stay as
// the scene placed them.

#include "platform/core/engine.h"

namespace game {

class RUSENGDell : public platform::Component {
public:
  static constexpr const char* kTypeName = "RUSENGDell";
  static void reflect(platform::TypeBuilder<RUSENGDell>& t);
  platform::ObjectRef thisObjectENG, thisObjectENG1, thisObjectENG2;
  platform::ObjectRef thisObjectRU, thisObjectRU1, thisObjectRU2;
  platform::ObjectRef thisObject;  // settable, but nothing uses it
  void start() override;
};

}  // namespace game
