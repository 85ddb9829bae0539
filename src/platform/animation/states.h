#pragma once
// The state model behind the animation component: one state per clip (speed, weight,
// layer, wrap mode, time, enabled, blend mode), cross-fades, queued plays, layer weights.
// It knows nothing of scene objects, so it can be driven and inspected on its own; the
// component (animation.h) applies its result to the object tree.
//
// Rules the game relies on:
// - A state is playing while it is enabled. A state fading out still counts as playing
//   until its weight reaches 0, when it stops.
// - A Once state stops when it reaches its end (its start, playing backwards): it is
//   disabled, reads time 0 and weight 0. Its final pose is still applied in that frame.
// - play and crossFade continue a state that is playing; a state that is not playing
//   starts again from time 0 (from its end when its speed is negative).
// - Fades move a weight at a constant rate of 1 / fadeLength per second, so calling
//   crossFade every frame with the same arguments changes nothing.
// - Layers: higher layers take weight first, what is left goes to lower layers; within a
//   layer weights above a total of 1 are scaled down to 1. Additive states take no share.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip.h"

namespace platform {

enum class AnimationBlendMode { Blend, Additive };
std::vector<std::pair<const char*, AnimationBlendMode>> enumValues(AnimationBlendMode*);

// Which states a play or cross-fade stops.
enum class PlayMode { StopSameLayer, StopAll };
// When a queued play starts: after the states now playing have finished, or at once.
enum class QueueMode { CompleteOthers, PlayNow };

class AnimationPlayer;

class AnimationState {
public:
  static constexpr const char* kRecordName = "AnimationState";
  static void reflect(RecordBuilder<AnimationState>& r);

  AnimationState() = default;

  const std::string& name() const { return name_; }
  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length() : 0.0f; }  // seconds

  // Seconds since the start, not wrapped: a looping state keeps counting up.
  float time() const { return time_; }
  void setTime(float seconds) { time_ = seconds; }
  // time / length (0 for a clip of length 0).
  float normalizedTime() const;
  void setNormalizedTime(float t) { time_ = t * length(); }
  // Time inside the clip that the pose is taken from (the wrap mode applied).
  float clipTime() const;

  float speed() const { return speed_; }  // 1 = authored rate; negative plays backwards
  void setSpeed(float s) { speed_ = s; }
  float normalizedSpeed() const { return length() > 0 ? speed_ / length() : 0.0f; }
  void setNormalizedSpeed(float s) { speed_ = s * length(); }

  float weight() const { return weight_; }  // >= 0; a fade in progress is cancelled
  void setWeight(float w);
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }
  bool enabled() const { return enabled_; }  // an enabled state advances and is applied
  void setEnabled(bool on);
  // The state's own wrap mode; Default defers to the component's, then to Once.
  WrapMode wrapMode() const { return wrap_; }
  void setWrapMode(WrapMode m) { wrap_ = m; }
  WrapMode effectiveWrapMode() const;
  AnimationBlendMode blendMode() const { return blend_; }
  void setBlendMode(AnimationBlendMode m) { blend_ = m; }

  bool fading() const { return fadeRate_ > 0; }
  float fadeTarget() const { return fadeTarget_; }

private:
  friend class AnimationPlayer;
  void stopNow();
  void rewind();

  std::string name_;
  std::shared_ptr<AnimationClip> clip_;
  float time_ = 0;
  float speed_ = 1;
  float weight_ = 0;
  int layer_ = 0;
  bool enabled_ = false;
  WrapMode wrap_ = WrapMode::Default;
  AnimationBlendMode blend_ = AnimationBlendMode::Blend;
  WrapMode ownerWrap_ = WrapMode::Default;  // the component's wrap mode, for Default
  float fadeTarget_ = 0;
  float fadeRate_ = 0;  // weight per second; 0 = no fade
  bool stopAfterFade_ = false;
  bool ending_ = false;  // a Once state reached its end in this step
};

// An event fired by a step, delivered by the component after the pose is applied.
struct FiredAnimationEvent {
  std::string state;
  AnimationEvent event;  // a copy: handlers may change the clips
};

class AnimationPlayer {
public:
  static constexpr const char* kRecordName = "AnimationPlayer";
  static void reflect(RecordBuilder<AnimationPlayer>& r);

  // ---- states ----
  // Adds a state named `name` for `clip`; an existing state of that name gets the new clip
  // and keeps its settings. Returns the state (valid until states are added or removed).
  AnimationState* add(std::shared_ptr<AnimationClip> clip, std::string name);
  bool remove(std::string_view name);
  AnimationState* find(std::string_view name);
  const AnimationState* find(std::string_view name) const;
  std::vector<AnimationState>& states() { return states_; }
  const std::vector<AnimationState>& states() const { return states_; }

  // The wrap mode that states set to Default use (the component's wrapMode field).
  WrapMode defaultWrapMode() const { return ownerWrap_; }
  void setDefaultWrapMode(WrapMode m);
  // Sets the wrap mode of every state (and the default), as setting the component's wrap
  // mode does.
  void setWrapModeOfAll(WrapMode m);

  // ---- playing ----
  // Each returns false when there is no state of that name.
  bool play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
  bool crossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  // Plays (or cross-fades to) the state once the states playing now have finished. A
  // queued cross-fade begins as soon as every one of them is within `fadeLength` of its
  // end, so that it completes as they finish; states that never finish (Loop, PingPong,
  // ClampForever) hold the queue until they are stopped. The queue is served in order.
  bool playQueued(std::string_view name, QueueMode queue = QueueMode::CompleteOthers,
                  PlayMode mode = PlayMode::StopSameLayer);
  bool crossFadeQueued(std::string_view name, float fadeLength = 0.3f, QueueMode queue = QueueMode::CompleteOthers,
                       PlayMode mode = PlayMode::StopSameLayer);
  // Stops the state at once (time 0, weight 0) and drops it from the queue.
  void stop(std::string_view name);
  void stop();  // every state, and the queue
  bool isPlaying(std::string_view name) const;  // false for a missing state
  bool isPlaying() const;                       // any state
  size_t queuedCount() const { return queue_.size(); }

  // Keeps the enabled states of `layer` at one normalized time, advancing at the weighted
  // average of their normalized speeds.
  void syncLayer(int layer);

  // ---- stepping ----
  // Advances fades, times and the queue by `dt` seconds and collects the events passed.
  // States that reach their end are flagged; their final pose is still sampled until
  // finishStep() stops them. Call advance, apply the pose, then finishStep.
  void advance(float dt, std::vector<FiredAnimationEvent>* events = nullptr);
  void finishStep();

  // The share each state has in the final pose when every state drives the same channel:
  // layers and normalisation applied; additive states report their own weight. Indexed
  // like states().
  std::vector<float> blendWeights() const;

private:
  struct Queued {
    std::string name;
    float fadeLength = 0;  // 0: a plain play
    PlayMode mode = PlayMode::StopSameLayer;
    bool waitsCaptured = false;
    std::vector<std::string> waitFor;
  };
  void stopOthers(const AnimationState& keep, PlayMode mode, float fadeLength);
  bool startQueued(const Queued& q);
  void captureWaits(Queued& q);
  bool queueReady(const Queued& q) const;
  void serveQueue();
  void advanceSyncedLayer(int layer, float dt);

  std::vector<AnimationState> states_;
  std::vector<Queued> queue_;
  std::vector<int> syncedLayers_;
  WrapMode ownerWrap_ = WrapMode::Default;
  std::vector<float> before_;  // times before the step, kept so that a step allocates nothing
};

namespace detail {
// One contribution to a blended channel.
struct LayerWeightInput {
  int layer = 0;
  float weight = 0;
  bool additive = false;
};
// Final shares for a set of contributions (see the layer rule above), and the weight
// left for the rest pose (1 - the blended shares).
std::vector<float> distributeLayerWeights(const std::vector<LayerWeightInput>& in, float* remainder = nullptr);
}  // namespace detail

}  // namespace platform
