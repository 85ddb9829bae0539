/*
 * Three small components that change texture offsets: one each frame from the clock, one per
 * message, and one just before rendering. The last works on a single static material, so a change
 * made for one screen shows on all that use it.
 */
#include "atmosphere/AnimatedMaterials.h"

#include <cmath>

#include "platform/render/renderers.h"

namespace game {

using namespace platform;

void conveyorBelt::reflect(TypeBuilder<conveyorBelt>& t) {
  t.field("scrollSpeed", &conveyorBelt::scrollSpeed);
  t.field("mat", &conveyorBelt::mat);
}

void conveyorBelt::everyFrame() {
  // fmod keeps only the part within one texture length: at 25 s and speed 0.1, 2.5 becomes 0.5.
  if (!mat) return;
  // From the clock, not accumulated: a belt that was out of sight is where it would be.
  float v = std::fmod(float(engine().time().time) * scrollSpeed, 1.0f);
  mat->setTextureOffset("_MainTex", {0.0f, -v});
  // Same offset as the main texture, so the relief stays aligned with the picture.
  mat->setTextureOffset("_BumpMap", {0.0f, -v});
}

void ShiftUV::reflect(TypeBuilder<ShiftUV>& t) {
  t.field("offsetVector", &ShiftUV::offsetVector);
  t.message("OnSignal", &ShiftUV::OnSignal);
}

void ShiftUV::OnSignal() {
  if (auto* r = getComponent<RendererComponent>())
    if (auto m = r->material()) m->setMainTextureOffset(m->mainTextureOffset() + offsetVector);
}

std::shared_ptr<Material> BrokenScreen::brokenMaterial;

void BrokenScreen::reflect(TypeBuilder<BrokenScreen>& t) { t.shared("brokenMaterial", &BrokenScreen::brokenMaterial); }

void BrokenScreen::start() {
  auto* r = getComponent<RendererComponent>();
  if (!r) return;
  // A copy, so the jumps don't alter the material the screen came with.
  if (!brokenMaterial && r->sharedMaterial()) brokenMaterial = Material::copyOf(*r->sharedMaterial());
  if (brokenMaterial) r->setSharedMaterial(brokenMaterial);
}

void BrokenScreen::beforeRender(Camera&) {
  if (!brokenMaterial) return;
  Vec2 o = brokenMaterial->mainTextureOffset();
  brokenMaterial->setMainTextureOffset({o.x + engine().random().range(1.0f, 2.0f), o.y});
}

COGMARCH_REGISTER(game::conveyorBelt)
COGMARCH_REGISTER(game::ShiftUV)
COGMARCH_REGISTER(game::BrokenScreen)

}  // namespace game
