#pragma once
// A quest step that brings one more of something each time: template (a live object of
// the scene) is switched on, then a copy of it is made where this object stands.

#include "platform/core/engine.h"

namespace game {

class Qest1 : public platform::Component {
public:
  static constexpr const char* kTypeName = "Qest1";
  static void reflect(platform::TypeBuilder<Qest1>& t);

  platform::ObjectRef template_;  // field "template"

  void Qest();
};

}  // namespace game
