#pragma once
// The muzzle flash of the rig's weapon: a textured quad (and optionally a light) shown for
// a moment at every shot, turned to a random angle so no two flashes look alike, and faded
// out over about a tenth of a second whatever the frame rate. The weapon's shooter sends
// "Shoot" at each shot and "SetFadeSpeed" when it refreshes its settings.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace game {

class MuzzleFlashFade : public platform::Component {
public:
  static constexpr const char* kTypeName = "MuzzleFlashFade";
  static void reflect(platform::TypeBuilder<MuzzleFlashFade>& t);

  static constexpr float kShownAlpha = 0.5f;
  static constexpr float kDarkAlpha = 0.01f;
  static constexpr int kWeaponLayer = 31;  // the layer the weapon camera draws
  static constexpr const char* kWeaponCamera = "WeaponCamera";
  static constexpr const char* kTint = "_TintColor";

  float FadeSpeed() const { return m_FadeSpeed; }
  bool ForceShow() const { return m_ForceShow; }
  void setForceShow(bool on) { m_ForceShow = on; }
  float alpha() const { return m_Color.a; }

  void Shoot();
  void Show();
  void SetFadeSpeed(float v) { m_FadeSpeed = v; }

  void onCreate() override;
  void start() override;
  void everyFrame() override;

private:
  void light(bool on);

  float m_FadeSpeed = 0.075f;  // opacity lost per 1/60 s
  bool m_ForceShow = false;
  platform::Color m_Color{1, 1, 1, 0};
  platform::Ref<platform::Light> m_Light;
  platform::Ref<platform::RendererComponent> m_Renderer;
  std::shared_ptr<platform::Material> m_Material;
  float m_LightIntensity = 0;
  bool warnedNoRenderer_ = false;
};

}  // namespace game
