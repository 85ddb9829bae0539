/*
 * Copies the forward axes of up to three scene objects and their colours into global shader values
 * every frame, so shaders follow moving casters without a reference to this component.
 */
#include "atmosphere/WorldSpaceSpecular.h"

#include <string>

#include "platform/render/shader.h"

namespace game {

using namespace platform;

void WorldSpaceSpecular::reflect(TypeBuilder<WorldSpaceSpecular>& t) {
  t.field("casterA", &WorldSpaceSpecular::casterA);
  t.field("casterB", &WorldSpaceSpecular::casterB);
  t.field("casterC", &WorldSpaceSpecular::casterC);
  t.field("colorA", &WorldSpaceSpecular::colorA);
  t.field("colorB", &WorldSpaceSpecular::colorB);
  t.field("colorC", &WorldSpaceSpecular::colorC);
}

void WorldSpaceSpecular::everyFrame() {
  const ObjectRef casters[3] = {casterA, casterB, casterC};
  const Color colors[3] = {colorA, colorB, colorC};
  // An unset caster is skipped, so nothing is written to its direction here. The w of 0 marks the
  // vector as a direction, not a point.
  for (int i = 0; i < 3; ++i)
    if (SceneObject* c = casters[i].get())
      Shader::setGlobalVector(engine(), "SPEC_LIGHT_DIR_" + std::to_string(i), Vec4(c->forward(), 0.0f));
  // The colours always go, also for casters that are not set.
  for (int i = 0; i < 3; ++i) Shader::setGlobalColor(engine(), "SPEC_LIGHT_COLOR_" + std::to_string(i), colors[i]);
}

COGMARCH_REGISTER(game::WorldSpaceSpecular)

}  // namespace game
