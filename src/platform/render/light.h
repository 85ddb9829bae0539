#pragma once
// Lights: switched by the component's enabled flag or their object's activation; every
// camera records the lights that reach its culling mask.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/render_kinds.h"

namespace platform {

class Light : public Component {
public:
  static constexpr const char* kTypeName = "Light";
  static void reflect(TypeBuilder<Light>& t);

  LightKind kind = LightKind::Point;
  Color color{1.0f};
  float intensity = 1.0f;   // 0..8
  float range = 10.0f;      // metres, point and spot lights
  float spotAngle = 30.0f;  // full cone angle in degrees, spot lights

  // Lit if it reaches `point` at all (directional: always; others: within range).
  bool reaches(Vec3 point) const;

  void onCreate() override;
  void onDestroy() override;
};

}  // namespace platform
