#pragma once
// A flying shot. It hits one of three things:
//   - its designated target: the target gets `damageMethodName` with the damage, the shot goes;
//   - a creature (any of the AI kinds): the creature gets "GotHit" with the damage, the shot goes;
//   - the world: an impact sound, one decal and one impact effect, then the shot stays,
//     hidden and still, until the effect is handled and the sound has ended.
// Trigger volumes and other projectiles are flown through. Whatever happens, the shot is
// gone `destructionTime` seconds after it starts.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/texture.h"

namespace game {

class Projectile : public platform::Component {
public:
  static constexpr const char* kTypeName = "Projectile";
  static void reflect(platform::TypeBuilder<Projectile>& t);

  // Names of the object that holds every decal, of a decal waiting to be filed under it,
  // and of a filed decal.
  static constexpr const char* kDecalsName = "Decals";
  static constexpr const char* kNewDecalName = "Plane(Clone)";
  static constexpr const char* kFiledDecalName = "decal";
  static constexpr const char* kDecalShader = "Transparent/Diffuse";
  static constexpr float kImpactVolume = 0.01f;

  float damage = 0;
  std::string damageMethodName;                          // sent to playerTarget on a hit
  platform::ObjectRef playerTarget;                      // the one object that gets damageMethodName
  float destructionTime = 2.5f;                          // seconds from start
  std::shared_ptr<platform::Texture> projectileDecal;    // picture left on walls
  float decalsDestructionTime = 10;                      // seconds each decal stays
  platform::ObjectRef projectileImpactFx;                // template of the wall effect
  float ImpactFxDestructionTime = 2;                     // seconds an effect may stay
  std::shared_ptr<platform::AudioClip> projectileImpactSfx;

  // Names of the component kinds that make an object a creature: the AI family, looked up
  // by name because it is built on this folder. Tests add a stand-in kind and take it out.
  static std::vector<std::string>& creatureTypes();
  static bool isCreature(const platform::SceneObject& o);

  void start() override;
  void everyFrame() override;
  void onContactBegin(const platform::Collision& c) override;
  void onDestroy() override;

  platform::ObjectRef impact() const { return impact_; }
  bool readyToGo() const { return destroySwitch_; }
  platform::AudioSource* impactSource() const { return audio_.get(); }

private:
  void hitWorld(const platform::Collision& c);
  void placeDecal(platform::Vec3 at, platform::Vec3 normal);
  void handleImpact();
  void hide();

  platform::ObjectRef impact_;
  platform::Ref<platform::AudioSource> audio_;
  bool playSwitch_ = false;
  bool decalSwitch_ = false;
  bool impactFxSwitch_ = false;
  bool destroySwitch_ = false;
  bool spent_ = false;        // the damage was delivered
  bool struckWorld_ = false;  // the first world hit was logged
};

}  // namespace game
