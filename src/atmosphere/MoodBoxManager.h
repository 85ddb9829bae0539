#pragma once
// One per level: eases the live atmosphere values towards the current mood box every frame
// and pushes them into the camera's bloom and noise and the height-fog plane.

#include <memory>
#include <vector>

#include "atmosphere/MoodBox.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"

namespace game {

class MobileBloom;
class ColoredNoise;
class RenderFogPlane;

class MoodBoxManager : public platform::Component {
public:
  static constexpr const char* kTypeName = "MoodBoxManager";
  static void reflect(platform::TypeBuilder<MoodBoxManager>& t);

  // The box being approached, for the whole program: it outlives a scene change until the
  // next level's manager starts.
  static platform::Ref<MoodBox> current;
  static void resetShared() { current = nullptr; }  // tests

  MoodBoxData currentData;  // the live values; their values at load are where easing starts
  platform::Ref<MobileBloom> bloom;   // the main camera's when empty
  platform::Ref<ColoredNoise> noise;  // the main camera's when empty
  platform::Ref<RenderFogPlane> fog;  // in the main camera's object or its children when empty
  platform::Ref<MoodBox> startMoodBox;
  std::shared_ptr<platform::Cubemap> defaultPlayerReflection;
  std::vector<std::shared_ptr<platform::Material>> playerReflectionMaterials;  // get "_Cube"
  bool applyNearestMoodBox = false;  // one-shot request for ApplyNearestMoodBoxIfDesired

  const MoodBoxData& GetData() const { return currentData; }
  void UpdateFromMoodBox();
  void ApplyNearestMoodBoxIfDesired();
  MoodBox* currentMoodBox() const { return currentMoodBox_.get(); }
  const std::vector<platform::ObjectRef>& rainManagers() const { return rainManagers_; }
  const std::vector<platform::ObjectRef>& splashManagers() const { return splashManagers_; }

  void onCreate() override;
  void start() override;
  void everyFrame() override;

private:
  void findRainObjects();

  platform::Ref<MoodBox> currentMoodBox_;
  std::vector<platform::ObjectRef> splashManagers_;
  std::vector<platform::ObjectRef> rainManagers_;
};

}  // namespace game
