#pragma once
// Up to three light directions and colours for the level's specular shaders, as global
// shader values ("SPEC_LIGHT_DIR_0".., "SPEC_LIGHT_COLOR_0"..).

#include "platform/core/engine.h"

namespace game {

class WorldSpaceSpecular : public platform::Component {
public:
  static constexpr const char* kTypeName = "WorldSpaceSpecular";
  static void reflect(platform::TypeBuilder<WorldSpaceSpecular>& t);
  platform::ObjectRef casterA, casterB, casterC;
  platform::Color colorA{1.0f}, colorB{1.0f}, colorC{1.0f};
  void everyFrame() override;
};

}  // namespace game
