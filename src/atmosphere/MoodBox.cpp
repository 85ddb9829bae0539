/*
 * Reacts to the player entering the volume by making this box the current one. Rain objects and
 * the reflection cube switch at once, while the values in `data` are left for MoodBoxManager to
 * ease towards. start() has to find that manager first; without it the box disables itself and
 * ApplyMoodBox() returns early.
 */
#include "atmosphere/MoodBox.h"

#include "atmosphere/MoodBoxManager.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"

namespace game {

using namespace platform;

void MoodBoxData::reflect(RecordBuilder<MoodBoxData>& r) {
  r.field("noiseAmount", &MoodBoxData::noiseAmount);
  r.field("colorMixBlend", &MoodBoxData::colorMixBlend);
  r.field("colorMix", &MoodBoxData::colorMix);
  r.field("fogY", &MoodBoxData::fogY);
  r.field("fogColor", &MoodBoxData::fogColor);
  r.field("adventureString", &MoodBoxData::adventureString);
  r.field("outside", &MoodBoxData::outside);
}

void MoodBox::reflect(TypeBuilder<MoodBox>& t) {
  t.field("data", &MoodBox::data);
  t.field("playerReflection", &MoodBox::playerReflection);
  t.state("manager", &MoodBox::manager_);
  t.message("ApplyMoodBox", &MoodBox::ApplyMoodBox);
}

void MoodBox::start() {
  // Only the direct parent is searched, so a box nested deeper finds no manager.
  if (SceneObject* parent = object().parent()) manager_ = parent->getComponent<MoodBoxManager>();
  if (!manager_) {
    engine().log().log("Disabled moodbox " + object().name() + " as a MoodBoxManager was not found.", object().handle());
    setEnabled(false);
  }
}

void MoodBox::onVolumeEnter(Collider& other) {
  // Volumes tell disabled components too; a box without its manager stays out of it.
  if (!enabled() || !other.object().compareTag("Player")) return;
  ApplyMoodBox();
}

void MoodBox::ApplyMoodBox() {
  MoodBoxManager* m = manager_.get();
  if (!m) return;
  // Walking between two outdoor or two indoor boxes leaves the rain objects as they are.
  if (m->GetData().outside != data.outside) {
    for (auto* list : {&m->rainManagers(), &m->splashManagers()})
      for (const ObjectRef& o : *list)
        if (o) o->setActive(data.outside);
  }
  // From its next update on, the manager eases towards this box's data.
  MoodBoxManager::current = this;
  if (!m->playerReflectionMaterials.empty()) {
    // A box without its own cubemap puts the default back, so the previous box's reflection does
    // not linger.
    std::shared_ptr<Texture> cube = playerReflection ? playerReflection : m->defaultPlayerReflection;
    for (auto& material : m->playerReflectionMaterials)
      if (material) material->setTexture("_Cube", cube);
  }
}

COGMARCH_REGISTER(game::MoodBox)

}  // namespace game
