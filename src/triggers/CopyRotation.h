#pragma once
// Keeps its object turned as another one, plus a fixed turn in its own frame.

#include "platform/core/engine.h"

namespace game {

class CopyRotation : public platform::Component {
public:
  static constexpr const char* kTypeName = "CopyRotation";
  static void reflect(platform::TypeBuilder<CopyRotation>& t);

  platform::ObjectRef sourceRotation;
  platform::Vec3 addLocalRotation{0.0f};  // Euler degrees, applied in the own frame

  void afterFrame() override;
};

}  // namespace game
