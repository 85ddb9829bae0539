#pragma once
// The scene's table of impact sounds by physic material: footsteps of each kind of foot
// and bullet hits. One per scene; a material it does not know (or none) gets the first
// record's sounds.

#include <map>
#include <memory>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace game {

struct MaterialImpact {
  static constexpr const char* kRecordName = "MaterialImpact";
  static void reflect(platform::RecordBuilder<MaterialImpact>& r);

  std::shared_ptr<platform::PhysicMaterial> physicMaterial;
  std::vector<std::shared_ptr<platform::AudioClip>> playerFootstepSounds;
  std::vector<std::shared_ptr<platform::AudioClip>> mechFootstepSounds;
  std::vector<std::shared_ptr<platform::AudioClip>> spiderFootstepSounds;
  std::vector<std::shared_ptr<platform::AudioClip>> bulletHitSounds;
};

class MaterialImpactManager : public platform::Component {
public:
  static constexpr const char* kTypeName = "MaterialImpactManager";
  static void reflect(platform::TypeBuilder<MaterialImpactManager>& t);

  std::vector<MaterialImpact> materials;  // the first entry is the default record

  // One clip drawn from the matching record of the scene's manager; nullptr when there is
  // no manager, no record or no clip of that kind.
  static std::shared_ptr<platform::AudioClip> GetPlayerFootstepSound(
      platform::Engine& engine, const std::shared_ptr<platform::PhysicMaterial>& m);
  static std::shared_ptr<platform::AudioClip> GetMechFootstepSound(platform::Engine& engine,
                                                                   const std::shared_ptr<platform::PhysicMaterial>& m);
  static std::shared_ptr<platform::AudioClip> GetSpiderFootstepSound(
      platform::Engine& engine, const std::shared_ptr<platform::PhysicMaterial>& m);
  static std::shared_ptr<platform::AudioClip> GetBulletHitSound(platform::Engine& engine,
                                                                const std::shared_ptr<platform::PhysicMaterial>& m);
  static MaterialImpactManager* instance() { return instance_.get(); }

  void onCreate() override;

private:
  using Sounds = std::vector<std::shared_ptr<platform::AudioClip>> MaterialImpact::*;
  static std::shared_ptr<platform::AudioClip> draw(platform::Engine& engine,
                                                   const std::shared_ptr<platform::PhysicMaterial>& m, Sounds kind);
  const MaterialImpact* recordFor(const std::shared_ptr<platform::PhysicMaterial>& m) const;

  std::map<const platform::PhysicMaterial*, size_t> dict_;  // material -> index into materials
  static inline platform::Ref<MaterialImpactManager> instance_;
};

}  // namespace game
