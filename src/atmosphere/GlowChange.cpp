#include "atmosphere/GlowChange.h"

#include "platform/render/renderers.h"

namespace game {

using namespace platform;

void GlowChange::reflect(TypeBuilder<GlowChange>& t) {
  t.field("signalsNeeded", &GlowChange::signalsNeeded);
  t.message("OnSignal", &GlowChange::OnSignal);
}

void GlowChange::OnSignal() {
  // Only the signal that completes the count acts; earlier ones count, later ones are past it.
  if (signalsNeeded-- != 1) return;
  if (auto* r = getComponent<RendererComponent>())
    if (auto m = r->material()) m->setColor("_TintColor", Color(0.29f, 0.64f, 0.15f, 0.5f));
  setEnabled(false);
}

COGMARCH_REGISTER(game::GlowChange)

}  // namespace game
