/*
 * Finds a random sound for a physic material. onCreate publishes the component as the shared
 * instance and indexes its records by material. The four static getters differ only in the clip
 * list they name; they go through draw, which gets the record from recordFor and picks a clip. The
 * index holds positions in materials, so it describes the list as it stood when onCreate ran.
 */
#include "player/MaterialImpactManager.h"

namespace game {

void MaterialImpact::reflect(platform::RecordBuilder<MaterialImpact>& r) {
  r.field("physicMaterial", &MaterialImpact::physicMaterial);
  r.field("playerFootstepSounds", &MaterialImpact::playerFootstepSounds);
  r.field("mechFootstepSounds", &MaterialImpact::mechFootstepSounds);
  r.field("spiderFootstepSounds", &MaterialImpact::spiderFootstepSounds);
  r.field("bulletHitSounds", &MaterialImpact::bulletHitSounds);
}

void MaterialImpactManager::reflect(platform::TypeBuilder<MaterialImpactManager>& t) {
  t.field("materials", &MaterialImpactManager::materials);
}

void MaterialImpactManager::onCreate() {
  // If several managers are created, the latest one answers the static getters.
  instance_ = this;
  // The keys are raw material pointers, kept valid by the shared pointers in materials. Records
  // without a material get no entry.
  dict_.clear();
  // In array order: a material listed twice sounds like its later record.
  for (size_t i = 0; i < materials.size(); ++i)
    if (materials[i].physicMaterial) dict_[materials[i].physicMaterial.get()] = i;
}

const MaterialImpact* MaterialImpactManager::recordFor(const std::shared_ptr<platform::PhysicMaterial>& m) const {
  if (m) {
    auto it = dict_.find(m.get());
    // The bounds check covers a list that has shrunk since onCreate; such an index falls back to
    // the default record.
    if (it != dict_.end() && it->second < materials.size()) return &materials[it->second];
  }
  // An empty table has no default record: nothing sounds.
  return materials.empty() ? nullptr : &materials.front();
}

std::shared_ptr<platform::AudioClip> MaterialImpactManager::draw(platform::Engine& engine,
                                                                 const std::shared_ptr<platform::PhysicMaterial>& m,
                                                                 Sounds kind) {
  MaterialImpactManager* manager = instance_.get();
  const MaterialImpact* record = manager ? manager->recordFor(m) : nullptr;
  if (!record) return nullptr;
  const auto& clips = record->*kind;
  // A matching record without clips of this kind gives silence; it does not fall back to the first
  // record.
  if (clips.empty()) return nullptr;
  // Three clips give index 0, 1 or 2, which relies on range leaving out its upper bound.
  return clips[static_cast<size_t>(engine.random().range(0, static_cast<int>(clips.size())))];
}

std::shared_ptr<platform::AudioClip> MaterialImpactManager::GetPlayerFootstepSound(
    platform::Engine& engine, const std::shared_ptr<platform::PhysicMaterial>& m) {
  return draw(engine, m, &MaterialImpact::playerFootstepSounds);
}

std::shared_ptr<platform::AudioClip> MaterialImpactManager::GetMechFootstepSound(
    platform::Engine& engine, const std::shared_ptr<platform::PhysicMaterial>& m) {
  return draw(engine, m, &MaterialImpact::mechFootstepSounds);
}

std::shared_ptr<platform::AudioClip> MaterialImpactManager::GetSpiderFootstepSound(
    platform::Engine& engine, const std::shared_ptr<platform::PhysicMaterial>& m) {
  return draw(engine, m, &MaterialImpact::spiderFootstepSounds);
}

std::shared_ptr<platform::AudioClip> MaterialImpactManager::GetBulletHitSound(
    platform::Engine& engine, const std::shared_ptr<platform::PhysicMaterial>& m) {
  return draw(engine, m, &MaterialImpact::bulletHitSounds);
}

}  // namespace game

COGMARCH_REGISTER(game::MaterialImpactManager)
