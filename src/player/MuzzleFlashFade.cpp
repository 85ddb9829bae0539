/*
 * Runs a muzzle flash from one opacity value, m_Color.a. onCreate caches the light, renderer and
 * material and starts dark; Shoot and Show raise the opacity and enable light and renderer;
 * everyFrame lowers it, writes it to the material and disables both once it is nearly zero. While
 * m_ForceShow is set, everyFrame calls Show instead of fading.
 */
#include "player/MuzzleFlashFade.h"

#include <algorithm>

#include "player/warn_once.h"

namespace game {

void MuzzleFlashFade::reflect(platform::TypeBuilder<MuzzleFlashFade>& t) {
  t.state("m_FadeSpeed", &MuzzleFlashFade::m_FadeSpeed);
  t.state("m_ForceShow", &MuzzleFlashFade::m_ForceShow);
  t.state("m_Color", &MuzzleFlashFade::m_Color);
  t.state("m_LightIntensity", &MuzzleFlashFade::m_LightIntensity);
  t.message("Shoot", &MuzzleFlashFade::Shoot);
  t.message("Show", &MuzzleFlashFade::Show);
  t.message("SetFadeSpeed", &MuzzleFlashFade::SetFadeSpeed);
}

void MuzzleFlashFade::onCreate() {
  m_ForceShow = false;
  if (auto* l = getComponent<platform::Light>()) {
    m_Light = l;
    // Saved before the light is zeroed, because this is the brightness that light(true) restores.
    m_LightIntensity = l->intensity;
    l->intensity = 0;
  }
  if (auto* r = getComponent<platform::RendererComponent>()) {
    m_Renderer = r;
    m_Material = r->material();
  }
  if (m_Material) m_Color = m_Material->color(kTint);
  m_Color.a = 0;
  if (!m_Renderer) warnOnce(*this, warnedNoRenderer_, "The muzzle flash has no renderer to show: ");
}

void MuzzleFlashFade::start() {
  platform::SceneObject* weaponCamera = engine().find(kWeaponCamera);
  // A shared root means the flash sits on the same rig as the weapon camera; otherwise it keeps
  // its layer.
  if (weaponCamera && &weaponCamera->root() == &object().root()) object().setLayer(kWeaponLayer);
}

void MuzzleFlashFade::light(bool on) {
  platform::Light* l = m_Light.get();
  if (!l) return;
  l->setEnabled(on);
  if (on) l->intensity = m_LightIntensity;
}

void MuzzleFlashFade::Shoot() {
  object().rotate(platform::Vec3(0, 0, 1), static_cast<float>(engine().random().range(0, 360)));
  m_Color.a = kShownAlpha;
  if (platform::RendererComponent* r = m_Renderer.get()) r->setEnabled(true);
  light(true);
}

void MuzzleFlashFade::Show() {
  if (platform::RendererComponent* r = m_Renderer.get()) r->setEnabled(true);
  light(true);
  m_Color.a = kShownAlpha;
}

void MuzzleFlashFade::everyFrame() {
  if (m_ForceShow) {
    Show();
  } else if (m_Color.a > 0) {
    // Per 1/60 s, so the flash lasts as long at any frame rate.
    m_Color.a -= m_FadeSpeed * (engine().time().deltaTime * 60.0f);
    // Opacity starts at 0.5, so doubling it scales the light from full brightness: one step at the
    // default speed leaves 0.425, or 85 %.
    if (platform::Light* l = m_Light.get()) l->intensity = std::max(0.0f, m_LightIntensity * m_Color.a * 2.0f);
  }
  if (m_Material) m_Material->setColor(kTint, m_Color);
  // At the default speed and 60 frames per second, 0.5 falls below this in the seventh frame.
  if (m_Color.a < kDarkAlpha) {
    if (platform::RendererComponent* r = m_Renderer.get()) r->setEnabled(false);
    if (platform::Light* l = m_Light.get()) l->setEnabled(false);
  }
}

}  // namespace game

COGMARCH_REGISTER(game::MuzzleFlashFade)
