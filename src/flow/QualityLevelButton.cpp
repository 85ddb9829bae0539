/*
 * Hands a level number to the renderer module; without a renderer the request is dropped.
 */
#include "flow/QualityLevelButton.h"

#include "platform/render/renderer.h"

namespace game {

void setPlatformQualityLevel(platform::Engine& engine, int level) {
  if (auto* r = engine.module<platform::Renderer>()) r->setQualityLevel(level);
}

void QualityLevelButton::onPointerUp() { setPlatformQualityLevel(engine(), level_); }

}  // namespace game
