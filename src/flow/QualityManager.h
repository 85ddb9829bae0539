#pragma once
// Graphics quality steps. The camera of every level carries a QualityManager that picks a
// step, switches the camera's image effects to match and caps every shader's detail level
// at the step's number. The chosen step is program-wide: components that drop costly
// details on weak devices read `QualityManager::quality` at their start.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace game {

class ShaderDatabase;

// The steps; their numbers double as shader detail levels. A value off the scale behaves
// as Highest.
enum class Quality : int {
  Lowest = 100,
  Poor = 190,
  Low = 200,
  Medium = 210,
  High = 300,
  Highest = 500,
};
std::vector<std::pair<std::string, Quality>> enumValues(Quality*);
// "Low", or the number for a value off the scale.
std::string qualityName(Quality q);

class QualityManager : public platform::Component {
public:
  static constexpr const char* kTypeName = "QualityManager";
  static void reflect(platform::TypeBuilder<QualityManager>& t);

  // The current step for the whole program; Highest until a manager has applied one.
  static Quality quality;
  static void resetShared() { quality = Quality::Highest; }  // tests

  // ---- settable fields ----
  bool autoChoseQualityOnStart = true;
  Quality currentQuality = Quality::Highest;  // applied at start (unless picked automatically)
  // The camera's effects. Any component serves: the manager only switches enabled flags,
  // so the effects need not exist in this build. Empty ones are looked up on the camera at
  // start by their type names (see start()).
  platform::Ref<platform::Component> bloom;         // "MobileBloom"
  platform::Ref<platform::Component> depthOfField;  // "HeightDepthOfField"
  platform::Ref<platform::Component> noise;         // "ColoredNoise"
  platform::Ref<platform::Component> heightFog;     // "RenderFogPlane", on the camera or a child
  platform::Ref<platform::Component> reflection;    // "ReflectionFx"
  platform::Ref<ShaderDatabase> shaders;            // whose shaders get the detail cap
  platform::ObjectRef heightFogBeforeTransparentGO; // belongs to the fog; switched on at start

  // Sets the program-wide step and applies it to the camera, its effects and the shaders.
  void ApplyAndSetQuality(Quality newQuality);
  // Picks the step for this device into currentQuality.
  void AutoDetectQuality();
  void DisableAllFx();
  // Sets `fx`'s enabled flag; an empty reference is skipped.
  static void EnableFx(platform::Component* fx, bool on);

  void start() override;

  // Type names the empty effect fields are filled from.
  static constexpr const char* kBloomType = "MobileBloom";
  static constexpr const char* kDepthOfFieldType = "HeightDepthOfField";
  static constexpr const char* kNoiseType = "ColoredNoise";
  static constexpr const char* kHeightFogType = "RenderFogPlane";
  static constexpr const char* kReflectionType = "ReflectionFx";
  static constexpr const char* kTextAdventureObject = "TextAdventure";
  static constexpr const char* kTextAdventureType = "TextAdventureManager";
  static constexpr const char* kAdventureLayer = "Adventure";

private:
  void fillEmptyEffectFields();
  void setTextAdventure(bool on);
  bool renderTexturesSupported() const;
};

}  // namespace game
