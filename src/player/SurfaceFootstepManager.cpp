/*
 * Plays a footstep sound that suits the ground whenever the rig's first-person camera reports a
 * step. listen() hooks Footstep into the camera's step listeners, Footstep picks the matching
 * SurfaceType by surface number or ground texture, and PlaySound draws a clip and plays it on the
 * source made in onCreate. The components found on the rig are held as references and checked at
 * each use, and a missing camera or controller is searched for again. GetMainTerrainTexture and
 * FootstepManagers stand apart from this path, as helpers for callers.
 */
#include "player/SurfaceFootstepManager.h"

#include <algorithm>

#include "platform/render/texture.h"
#include "player/warn_once.h"

namespace game {

void SurfaceType::reflect(platform::RecordBuilder<SurfaceType>& r) {
  r.field("SurfaceName", &SurfaceType::SurfaceName);
  r.field("Sounds", &SurfaceType::Sounds);
  r.field("Textures", &SurfaceType::Textures);
  r.field("Volume", &SurfaceType::Volume);
  r.field("RandomPitch", &SurfaceType::RandomPitch);
  r.field("Foldout", &SurfaceType::Foldout);
  r.field("SoundsFoldout", &SurfaceType::SoundsFoldout);
  r.field("TexturesFoldout", &SurfaceType::TexturesFoldout);
}

void SurfaceFootstepManager::reflect(platform::TypeBuilder<SurfaceFootstepManager>& t) {
  t.field("GlobalVolume", &SurfaceFootstepManager::GlobalVolume);
  t.field("SurfaceTypes", &SurfaceFootstepManager::SurfaceTypes);
  t.state("m_LastPlayedSound", &SurfaceFootstepManager::m_LastPlayedSound);
  t.state("stepsPlayed", &SurfaceFootstepManager::stepsPlayed_);
  t.message("Footstep", &SurfaceFootstepManager::Footstep);
}

// PlayerEvents may be absent, in which case Footstep asks the controller about the ground. The
// source is created here, so PlaySound has nothing to play on before this has run.
void SurfaceFootstepManager::onCreate() {
  platform::SceneObject& root = object().root();
  m_Player = root.getComponentInChildren<platform::PlayerEvents>();
  m_Camera = root.getComponentInChildren<platform::FirstPersonCamera>();
  m_Controller = root.getComponentInChildren<platform::FirstPersonController>();
  auto* audio = object().addComponent<platform::AudioSource>();
  audio->setPlayOnAwake(false);
  m_Audio = audio;
  // Makes the next FootstepManagers call search the scene again, so that it includes this
  // component.
  mIsDirty = true;
}

void SurfaceFootstepManager::onEnable() { listen(); }

void SurfaceFootstepManager::onDisable() {
  if (platform::FirstPersonCamera* camera = m_Camera.get()) camera->steps().remove(*this);
}

void SurfaceFootstepManager::listen() {
  platform::FirstPersonCamera* camera = m_Camera.get();
  if (!camera) {
    // A rig assembled after this component still counts once its head is there.
    m_Camera = camera = object().root().getComponentInChildren<platform::FirstPersonCamera>();
    if (!camera) return warnOnce(*this, warnedNoCamera_, "The footsteps find no first-person camera on their rig: ");
  }
  // The lambda holds a bare this, so the listener must not outlive the component; onDisable
  // removes it under the same key.
  camera->steps().add(*this, [this] { Footstep(); });
}

void SurfaceFootstepManager::everyFrame() {
  // Someone may have cleared the head bob's listeners; footsteps come back on their own.
  platform::FirstPersonCamera* camera = m_Camera.get();
  // A list with entries counts as still hooked up, which keeps this from adding a listener every
  // frame.
  if (!camera || camera->steps().empty()) listen();
}

void SurfaceFootstepManager::Footstep() {
  if (!m_Controller) m_Controller = object().root().getComponentInChildren<platform::FirstPersonController>();
  platform::FirstPersonController* controller = m_Controller.get();
  if (!controller)
    return warnOnce(*this, warnedNoController_, "The footsteps find no first-person controller on their rig: ");
  if (!controller->isGrounded()) return;
  platform::PlayerEvents* player = m_Player.get();
  // One source answers both questions, PlayerEvents when the rig has it. The controller is needed
  // even then, for isGrounded() above.
  const std::shared_ptr<platform::Texture> texture = player ? player->groundTexture() : controller->groundTexture();
  const std::optional<int> surface = player ? player->groundSurface() : controller->groundSurface();
  if (!texture && !surface) return;
  // A surface number outranks the texture: once there is one, the texture is not consulted, even
  // if the number is out of range. With three surface types 0 to 2 are valid, and 3 warns once and
  // stays silent.
  if (surface) {
    // A number without a set is a gap in the table; the step stays silent rather than guess.
    if (*surface < 0 || *surface >= static_cast<int>(SurfaceTypes.size()))
      return warnOnce(*this, warnedSurface_,
                      "The footsteps have no surface type for surface " + std::to_string(*surface) + " under: ");
    PlaySound(SurfaceTypes[static_cast<size_t>(*surface)]);
    return;
  }
  // Every set that lists the texture plays in turn on the one source: the last one is heard.
  for (const SurfaceType& st : SurfaceTypes)
    if (std::find(st.Textures.begin(), st.Textures.end(), texture) != st.Textures.end()) PlaySound(st);
}

void SurfaceFootstepManager::PlaySound(const SurfaceType& st) {
  if (st.Sounds.empty()) return;
  platform::Random& random = engine().random();
  const int count = static_cast<int>(st.Sounds.size());
  // With nothing but the last clip in the list a redraw could never end.
  const bool another =
      std::any_of(st.Sounds.begin(), st.Sounds.end(),
                  [this](const std::shared_ptr<platform::AudioClip>& c) { return c != m_LastPlayedSound; });
  // Redraws until the clip differs from the last one: with clips A and B after A, it ends on B. A
  // list of A and A has no other clip, so A repeats. Drawing an empty entry makes the step silent
  // and leaves the last clip as it was.
  do {
    m_SoundToPlay = st.Sounds[static_cast<size_t>(random.range(0, count))];
    if (!m_SoundToPlay) return;
  } while (m_SoundToPlay == m_LastPlayedSound && count > 1 && another);
  platform::AudioSource* audio = m_Audio.get();
  if (!audio) return;
  // A set's Volume of 0 or less means GlobalVolume, not silence.
  audio->setVolume(st.Volume > 0 ? st.Volume : GlobalVolume);
  // Slowed time slows the steps' sound with it.
  audio->setPitch(random.range(st.RandomPitch.x, st.RandomPitch.y) * engine().time().timeScale);
  audio->setClip(m_SoundToPlay);
  audio->play();
  m_LastPlayedSound = m_SoundToPlay;
  ++stepsPlayed_;
}

// Returns the index of the layer with the greatest weight in the cell under worldPosition, or -1
// when the terrain has no layers, no cells or too few weights. Height is ignored.
int SurfaceFootstepManager::GetMainTerrainTexture(platform::Vec3 worldPosition, const TerrainSplat& terrain) {
  const size_t cells =
      static_cast<size_t>(std::max(terrain.width, 0)) * static_cast<size_t>(std::max(terrain.height, 0));
  // Past this check width and height are at least 1, which the clamp to count - 1 below relies on.
  if (terrain.layers <= 0 || cells == 0 || terrain.weights.size() < cells * static_cast<size_t>(terrain.layers))
    return -1;
  auto cell = [](float world, float origin, float extent, int count) {
    // On a terrain 100 wide with 4 cells, 25 falls in cell 1, and the far edge at 100 computes 4
    // and is clamped to 3. Positions outside take the nearest edge cell, and an extent of 0 gives
    // cell 0.
    const float at = extent > 0 ? (world - origin) / extent * static_cast<float>(count) : 0.0f;
    return std::clamp(static_cast<int>(at), 0, count - 1);
  };
  const int x = cell(worldPosition.x, terrain.position.x, terrain.size.x, terrain.width);
  const int z = cell(worldPosition.z, terrain.position.z, terrain.size.z, terrain.height);
  // Weights are stored row by row along z, with a cell's layers side by side: x 2, z 1, width 4
  // and 3 layers start at (1 * 4 + 2) * 3 = 18.
  const size_t first = (static_cast<size_t>(z) * static_cast<size_t>(terrain.width) + static_cast<size_t>(x)) *
                       static_cast<size_t>(terrain.layers);
  // The comparison is strict, so on a tie the lower layer index wins.
  int best = 0;
  for (int l = 1; l < terrain.layers; ++l)
    if (terrain.weights[first + static_cast<size_t>(l)] > terrain.weights[first + static_cast<size_t>(best)]) best = l;
  return best;
}

// Searches the scene only when the list is marked stale. Managers destroyed since then drop out
// below, where their references no longer resolve, so a removal needs no new search.
std::vector<SurfaceFootstepManager*> SurfaceFootstepManager::FootstepManagers(platform::Engine& engine) {
  if (mIsDirty) {
    m_FootstepManagers.clear();
    for (SurfaceFootstepManager* m : engine.findComponents<SurfaceFootstepManager>(true))
      m_FootstepManagers.emplace_back(m);
    mIsDirty = false;
  }
  std::vector<SurfaceFootstepManager*> out;
  for (auto& m : m_FootstepManagers)
    if (SurfaceFootstepManager* live = m.get()) out.push_back(live);
  return out;
}

}  // namespace game

COGMARCH_REGISTER(game::SurfaceFootstepManager)
