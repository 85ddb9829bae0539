#pragma once
// A mood box: a trigger volume carrying the atmosphere of one place. Walking into it makes
// it the current box; the level's MoodBoxManager (on the box's parent) eases the live
// values towards it.

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/texture.h"

namespace game {

class MoodBoxManager;

struct MoodBoxData {
  static constexpr const char* kRecordName = "MoodBoxData";
  static void reflect(platform::RecordBuilder<MoodBoxData>& r);

  float noiseAmount = 0.375f;
  float colorMixBlend = 0.0f;
  platform::Color colorMix{0.0f, 1.0f, 0.0f, 1.0f};
  float fogY = -10.0f;  // world height of the fog plane ("_Y")
  platform::Color fogColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::string adventureString;  // this place in the text adventure
  bool outside = false;         // rain falls here
};

class MoodBox : public platform::Component {
public:
  static constexpr const char* kTypeName = "MoodBox";
  static void reflect(platform::TypeBuilder<MoodBox>& t);

  MoodBoxData data;
  std::shared_ptr<platform::Cubemap> playerReflection;  // the manager's default when empty

  MoodBoxManager* manager() const { return manager_.get(); }

  // Makes this box current: the rain switch on an outdoor/indoor crossing, the player's
  // reflection, then the shared current box.
  void ApplyMoodBox();

  void start() override;
  void onVolumeEnter(platform::Collider& other) override;

private:
  platform::Ref<MoodBoxManager> manager_;
};

}  // namespace game
