#pragma once
// Animation: the public API. Clips (clip.h) are played by name on an `Animation`
// component, which holds one state per clip (states.h has the playing rules: fades,
// queues, layers, a Once clip's end). The `Animator` module advances every animation
// component by the scaled frame time after the frame calls and routines (and after the
// navigation agents), and writes the blended pose onto the object tree, so afterFrame
// sees the animated pose and may override bones for that frame.
//
// Pose rules:
// - Each animated channel (a transform's position, rotation or scale, or a float field) is
//   the layer-weighted blend of the states that animate it; weight that no state takes
//   goes to the channel's rest value, captured the first time this component animated it.
// - Additive states add their change since their clip's first frame on top.
// - A channel that no enabled state with weight above 0 animates is not written, so a
//   stopped clip leaves its last pose in place.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/animation/states.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace platform {

class Animation : public Component {
public:
  static constexpr const char* kTypeName = "Animation";
  static void reflect(TypeBuilder<Animation>& t);

  // ---- fields (scene data) ----
  std::shared_ptr<AnimationClip> clip;                // the default clip: play() plays it
  std::vector<std::shared_ptr<AnimationClip>> clips;  // every clip gets a state of its name
  bool playAutomatically = true;                      // play the default clip on enable
  WrapMode wrapMode = WrapMode::Default;              // for states whose wrap mode is Default

  void onCreate() override;
  void onEnable() override;
  void onDestroy() override;

  // ---- states ----
  // The state of that name, or nullptr. Valid until a clip is added or removed.
  AnimationState* state(std::string_view name);
  AnimationState* operator[](std::string_view name) { return state(name); }
  const std::vector<AnimationState>& states() const;
  int clipCount() const { return static_cast<int>(states().size()); }
  // Adds `clip` under `newName` (its own name when empty); an existing state of that name
  // gets the new clip.
  void addClip(std::shared_ptr<AnimationClip> clip, std::string newName = {});
  void removeClip(std::string_view name);
  std::shared_ptr<AnimationClip> getClip(std::string_view name) const;  // nullptr if none
  // Sets this component's wrap mode and that of every state.
  void setWrapMode(WrapMode m);

  // ---- playing (see states.h for the rules) ----
  // Missing names return false and log one warning per name.
  bool play(PlayMode mode = PlayMode::StopSameLayer);  // the default clip
  bool play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
  bool crossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  bool crossFadeQueued(std::string_view name, float fadeLength = 0.3f, QueueMode queue = QueueMode::CompleteOthers,
                       PlayMode mode = PlayMode::StopSameLayer);
  bool playQueued(std::string_view name, QueueMode queue = QueueMode::CompleteOthers,
                  PlayMode mode = PlayMode::StopSameLayer);
  void stop(std::string_view name);
  void stop();
  // Enabled, including while fading out; a Once state stops at its end; missing = false.
  bool isPlaying(std::string_view name) const;
  bool isPlaying() const;
  void syncLayer(int layer);
  // The state's share of a channel that every state animates (layers applied), 0 if none.
  float blendWeight(std::string_view name) const;

  // ---- evaluation ----
  // Writes the pose of the current states now, without advancing time.
  void sample();
  // Advances by `dt` seconds, writes the pose, stops states that ended, then sends the
  // clips' events. The Animator calls it once per frame.
  void step(float dt);

  AnimationPlayer& player() { return player_; }
  const AnimationPlayer& player() const { return player_; }

private:
  struct Rest {
    Vec3 position{0.0f};
    Quat rotation = identityQuat();
    Vec3 scale{1.0f};
  };
  void ensureStates();
  bool warnMissing(std::string_view name) const;
  SceneObject* resolve(const std::string& path);
  const Rest& restOf(SceneObject& target);
  float restFloatOf(SceneObject& target, const std::string& property, float current);
  void applyPose();

  AnimationPlayer player_;
  bool statesBuilt_ = false;
  bool registered_ = false;
  std::unordered_map<std::string, ObjectRef> paths_;
  std::unordered_map<uint64_t, Rest> rest_;                    // by object slot
  std::unordered_map<std::string, float> restFloats_;          // "slot|Type.field"
  mutable std::vector<std::string> warned_;
};

// Advances and applies every animation component, in creation order.
class Animator : public Module {
public:
  explicit Animator(Engine& e) : engine_(e) {}
  int order() const override { return 20; }  // after navigation (10)
  void afterFrameCalls() override;

  void add(Animation& a);
  size_t count() const { return animations_.size(); }

private:
  Engine& engine_;
  std::vector<Ref<Animation>> animations_;
};

// Registers the "clip" asset kind and adds the Animator to the engine. A clip asset is
// content/assets/clip/<name>.json, or content/assets/clips/<name>.json (see
// AnimationClip::fromJson for the format).
void installAnimation(Engine& e);

// Float field "Type.field" of a component on `target`, or nullptr.
float* animatedFloatField(SceneObject& target, const std::string& property);

}  // namespace platform
