#pragma once
// Footsteps that sound like the ground: on the first-person rig, one step sound each time
// the camera's head bob lands a step. The set of sounds comes from the ground under the
// player: its surface number when it has one (an index into SurfaceTypes), otherwise every
// set whose texture list holds the ground's texture. The rig's controller reports the
// ground; this component only chooses and plays.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/packages/first_person.h"

namespace platform {
class Texture;
}

namespace game {

// One set of step sounds and the ground textures that select it.
struct SurfaceType {
  static constexpr const char* kRecordName = "SurfaceType";
  static void reflect(platform::RecordBuilder<SurfaceType>& r);

  std::string SurfaceName;                                   // for the author only
  std::vector<std::shared_ptr<platform::AudioClip>> Sounds;  // one is drawn per step
  std::vector<std::shared_ptr<platform::Texture>> Textures;  // ground textures of this set
  float Volume = 0;                                          // 0 or less: the manager's GlobalVolume
  platform::Vec2 RandomPitch{1.0f, 1.5f};                    // low, high
  bool Foldout = true;                                       // display state of the authoring view
  bool SoundsFoldout = true;
  bool TexturesFoldout = true;
};

// The texture weights of a terrain (its splat map): `layers` weights per cell of a
// `width` × `height` grid laid over the terrain's ground rectangle from `position`, `size`
// metres wide (x) and deep (z). Cell (x, z), layer l is weights[(z × width + x) × layers + l].
struct TerrainSplat {
  platform::Vec3 position{0.0f};
  platform::Vec3 size{0.0f};
  int width = 0;
  int height = 0;
  int layers = 0;
  std::vector<float> weights;
};

class SurfaceFootstepManager : public platform::Component {
public:
  static constexpr const char* kTypeName = "SurfaceFootstepManager";
  static void reflect(platform::TypeBuilder<SurfaceFootstepManager>& t);

  float GlobalVolume = 1;
  std::vector<SurfaceType> SurfaceTypes;  // the index is the surface number

  // The head bob's step: the ground's set plays one step (nothing in the air).
  void Footstep();
  // One step of `st`: a clip drawn from its sounds, not the one heard last when it can help.
  void PlaySound(const SurfaceType& st);
  // The texture layer with the largest weight at `worldPosition` (ties: the lower index);
  // -1 for a terrain without layers. A position off the terrain reads its nearest edge cell.
  static int GetMainTerrainTexture(platform::Vec3 worldPosition, const TerrainSplat& terrain);

  // Every footstep manager of the scene, found again after SetDirty(true) (authoring tools).
  static std::vector<SurfaceFootstepManager*> FootstepManagers(platform::Engine& engine);
  static bool IsDirty() { return mIsDirty; }
  static void SetDirty(bool dirty) { mIsDirty = dirty; }

  platform::AudioSource* audio() const { return m_Audio.get(); }
  const std::shared_ptr<platform::AudioClip>& lastPlayedSound() const { return m_LastPlayedSound; }
  int stepsPlayed() const { return stepsPlayed_; }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void everyFrame() override;

private:
  void listen();

  platform::Ref<platform::PlayerEvents> m_Player;
  platform::Ref<platform::FirstPersonCamera> m_Camera;
  platform::Ref<platform::FirstPersonController> m_Controller;
  platform::Ref<platform::AudioSource> m_Audio;
  std::shared_ptr<platform::AudioClip> m_SoundToPlay;
  std::shared_ptr<platform::AudioClip> m_LastPlayedSound;
  int stepsPlayed_ = 0;
  bool warnedNoCamera_ = false;
  bool warnedNoController_ = false;
  bool warnedSurface_ = false;

  static inline bool mIsDirty = true;
  static inline std::vector<platform::Ref<SurfaceFootstepManager>> m_FootstepManagers;
};

}  // namespace game
