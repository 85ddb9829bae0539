/*
 * Runs the playback of named animation states: which are enabled, where each is in time, and how
 * strongly each counts in the pose. Play and fade calls set a state's weight, fade and enabled
 * flag, and advance then moves fades and times, flags ended states, collects events and serves the
 * queue. The pose is meant to be read between advance and finishStep, through clipTime and
 * blendWeights, because finishStep resets the states that ended. Queue entries refer to states by
 * name, so they survive changes to the state list.
 */
#include "platform/animation/states.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

std::vector<std::pair<const char*, AnimationBlendMode>> enumValues(AnimationBlendMode*) {
  return {{"Blend", AnimationBlendMode::Blend}, {"Additive", AnimationBlendMode::Additive}};
}

// ---- states ----------------------------------------------------------------------------

void AnimationState::reflect(RecordBuilder<AnimationState>& r) {
  // Fade progress, the ending flag and the owner's wrap mode are not registered here.
  r.state("name", &AnimationState::name_);
  r.state("clip", &AnimationState::clip_);
  r.state("enabled", &AnimationState::enabled_);
  r.state("time", &AnimationState::time_);
  r.state("speed", &AnimationState::speed_);
  r.state("weight", &AnimationState::weight_);
  r.state("layer", &AnimationState::layer_);
  r.state("wrapMode", &AnimationState::wrap_);
  r.state("blendMode", &AnimationState::blend_);
}

// Uses the unwrapped time, so a looping state of length 2 at time 3 reads 1.5. A zero length reads
// 0 instead of dividing by it.
float AnimationState::normalizedTime() const {
  float l = length();
  return l > 0 ? time_ / l : 0.0f;
}

// The state's own mode comes first, then the owner's, then Once. The result is never Default, as
// wrapTime requires.
WrapMode AnimationState::effectiveWrapMode() const {
  if (wrap_ != WrapMode::Default) return wrap_;
  if (ownerWrap_ != WrapMode::Default) return ownerWrap_;
  return WrapMode::Once;
}

float AnimationState::clipTime() const {
  // An ended state is pinned to the end it was heading for, so the overshoot of the last step does
  // not matter: 0 when playing backwards, the full length otherwise.
  if (ending_) return speed_ < 0 ? 0.0f : length();
  return wrapTime(time_, length(), effectiveWrapMode());
}

// Setting a weight by hand cancels a running fade together with the stop that would have followed
// it. Values above 1 are allowed; the layer distribution scales them down.
void AnimationState::setWeight(float w) {
  weight_ = std::max(0.0f, w);
  fadeRate_ = 0;
  stopAfterFade_ = false;
}

void AnimationState::setEnabled(bool on) {
  // Enabling a state that is already enabled leaves its fade running. Disabling keeps time and
  // weight, unlike stopNow, so enabling again resumes from the same place.
  if (enabled_ == on) return;
  enabled_ = on;
  if (!on) {
    fadeRate_ = 0;
    stopAfterFade_ = false;
    ending_ = false;
  }
}

// The weight goes to 0 so that a later crossFade starts from nothing.
void AnimationState::stopNow() {
  enabled_ = false;
  time_ = 0;
  weight_ = 0;
  fadeRate_ = 0;
  stopAfterFade_ = false;
  ending_ = false;
}

// A state playing backwards starts at its end; from 0 a Once state would count as finished at the
// next step.
void AnimationState::rewind() {
  time_ = speed_ < 0 ? length() : 0.0f;
  ending_ = false;
}

// ---- player ----------------------------------------------------------------------------

void AnimationPlayer::reflect(RecordBuilder<AnimationPlayer>& r) { r.state("states", &AnimationPlayer::states_); }

AnimationState* AnimationPlayer::add(std::shared_ptr<AnimationClip> clip, std::string name) {
  // Replacing the clip of an existing state keeps its time, weight and wrap mode.
  if (AnimationState* s = find(name)) {
    s->clip_ = std::move(clip);
    return s;
  }
  AnimationState s;
  s.name_ = std::move(name);
  // The mode has to be read before the clip is moved on the next line.
  s.wrap_ = clip ? clip->wrapMode() : WrapMode::Default;
  s.clip_ = std::move(clip);
  s.ownerWrap_ = ownerWrap_;
  // Growing the vector can move the states, which invalidates pointers handed out earlier.
  states_.push_back(std::move(s));
  return &states_.back();
}

bool AnimationPlayer::remove(std::string_view name) {
  auto it = std::find_if(states_.begin(), states_.end(), [&](const AnimationState& s) { return s.name_ == name; });
  if (it == states_.end()) return false;
  states_.erase(it);
  // Other entries may still list this name among their waits; queueReady counts a missing state as
  // finished.
  std::erase_if(queue_, [&](const Queued& q) { return q.name == name; });
  return true;
}

AnimationState* AnimationPlayer::find(std::string_view name) {
  for (auto& s : states_)
    if (s.name_ == name) return &s;
  return nullptr;
}

const AnimationState* AnimationPlayer::find(std::string_view name) const {
  for (auto& s : states_)
    if (s.name_ == name) return &s;
  return nullptr;
}

// Affects states whose own mode is Default. setWrapModeOfAll also overwrites each state's own
// mode.
void AnimationPlayer::setDefaultWrapMode(WrapMode m) {
  ownerWrap_ = m;
  for (auto& s : states_) s.ownerWrap_ = m;
}

void AnimationPlayer::setWrapModeOfAll(WrapMode m) {
  setDefaultWrapMode(m);
  for (auto& s : states_) s.wrap_ = m;
}

void AnimationPlayer::stopOthers(const AnimationState& keep, PlayMode mode, float fadeLength) {
  for (auto& o : states_) {
    if (&o == &keep || !o.enabled_) continue;
    if (mode == PlayMode::StopSameLayer && o.layer_ != keep.layer_) continue;
    if (fadeLength <= 0) {
      o.stopNow();
    } else {
      o.fadeTarget_ = 0;
      // The rate is weight per second for a full fade, so a partly weighted state is gone sooner:
      // at weight 0.5 with a fade length of 0.4 the rate is 2.5 and it stops after 0.2 seconds.
      o.fadeRate_ = 1.0f / fadeLength;
      o.stopAfterFade_ = true;
    }
  }
}

bool AnimationPlayer::play(std::string_view name, PlayMode mode) {
  AnimationState* s = find(name);
  if (!s) return false;
  // A state that is already running keeps its time; it is rewound when disabled or just ended.
  // Queued entries are left alone by this call.
  if (!s->enabled_ || s->ending_) {
    s->rewind();
    s->enabled_ = true;
  }
  s->weight_ = 1;
  s->fadeRate_ = 0;
  s->stopAfterFade_ = false;
  stopOthers(*s, mode, 0);
  return true;
}

bool AnimationPlayer::crossFade(std::string_view name, float fadeLength, PlayMode mode) {
  AnimationState* s = find(name);
  if (!s) return false;
  if (!s->enabled_ || s->ending_) {
    s->rewind();
    s->enabled_ = true;  // the weight it had (0 after a stop) is where the fade starts
  }
  s->stopAfterFade_ = false;
  // A state at full weight needs no fade. Otherwise the rate is the same whatever the starting
  // weight: from 0.25 with a fade length of 0.5 the rate is 2, and weight 1 is reached in 0.375
  // seconds.
  if (fadeLength <= 0 || s->weight_ == 1.0f) {
    s->weight_ = fadeLength <= 0 ? 1.0f : s->weight_;
    s->fadeRate_ = 0;
  } else {
    s->fadeTarget_ = 1;
    s->fadeRate_ = 1.0f / fadeLength;
  }
  stopOthers(*s, mode, fadeLength);
  return true;
}

bool AnimationPlayer::playQueued(std::string_view name, QueueMode queue, PlayMode mode) {
  return crossFadeQueued(name, 0, queue, mode);
}

bool AnimationPlayer::crossFadeQueued(std::string_view name, float fadeLength, QueueMode queue, PlayMode mode) {
  if (!find(name)) return false;
  Queued q{std::string(name), std::max(0.0f, fadeLength), mode, false, {}};
  // PlayNow bypasses the queue and leaves waiting entries in place.
  if (queue == QueueMode::PlayNow) return startQueued(q);
  queue_.push_back(std::move(q));
  serveQueue();  // nothing to wait for: it starts in this call
  return true;
}

bool AnimationPlayer::startQueued(const Queued& q) {
  return q.fadeLength > 0 ? crossFade(q.name, q.fadeLength, q.mode) : play(q.name, q.mode);
}

// Runs when an entry reaches the head, not when it is queued, so a second entry also waits for the
// first, which has started by then. The waits are names because pointers could go stale when
// states are added or removed. If the target itself is gone the list stays empty, and the entry is
// dropped when its start fails.
void AnimationPlayer::captureWaits(Queued& q) {
  q.waitsCaptured = true;
  q.waitFor.clear();
  const AnimationState* target = find(q.name);
  if (!target) return;
  for (auto& o : states_) {
    if (&o == target || !o.enabled_) continue;
    if (q.mode == PlayMode::StopSameLayer && o.layer_ != target->layer_) continue;
    q.waitFor.push_back(o.name_);
  }
}

bool AnimationPlayer::queueReady(const Queued& q) const {
  for (auto& n : q.waitFor) {
    const AnimationState* o = find(n);
    if (!o || !o->enabled_ || o->ending_) continue;
    // A fading start may overlap the end of what it waits for. Weight divided by rate is the time
    // left in a fade-out: 0.6 at rate 2 leaves 0.3 seconds.
    if (q.fadeLength > 0) {
      if (o->stopAfterFade_ && o->fadeRate_ > 0 && o->weight_ / o->fadeRate_ <= q.fadeLength) continue;
      if (o->effectiveWrapMode() == WrapMode::Once) {
        // With length 2, time 1.5 and speed 1, half a second remains, so a fade of 0.5 may begin
        // now. Speed 0 leaves the time infinite, and looping states do not get here, so those hold
        // the queue until they are stopped or fade out.
        float remaining = std::numeric_limits<float>::infinity();
        if (o->speed_ > 0) remaining = (o->length() - o->time_) / o->speed_;
        else if (o->speed_ < 0) remaining = o->time_ / -o->speed_;
        if (remaining <= q.fadeLength) continue;
      }
    }
    return false;
  }
  return true;
}

void AnimationPlayer::serveQueue() {
  while (!queue_.empty()) {
    Queued& head = queue_.front();
    if (!head.waitsCaptured) captureWaits(head);
    if (!queueReady(head)) return;
    // The entry is moved out before the erase because head refers into the queue. Each pass
    // removes one entry, so the loop ends.
    Queued q = std::move(head);
    queue_.erase(queue_.begin());
    startQueued(q);
  }
}

void AnimationPlayer::stop(std::string_view name) {
  if (AnimationState* s = find(name)) s->stopNow();
  std::erase_if(queue_, [&](const Queued& q) { return q.name == name; });
}

void AnimationPlayer::stop() {
  for (auto& s : states_) s.stopNow();
  queue_.clear();
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
  const AnimationState* s = find(name);
  return s && s->enabled_;
}

bool AnimationPlayer::isPlaying() const {
  for (auto& s : states_)
    if (s.enabled_) return true;
  return false;
}

void AnimationPlayer::syncLayer(int layer) {
  // A layer listed twice would be advanced twice in each step.
  if (std::find(syncedLayers_.begin(), syncedLayers_.end(), layer) == syncedLayers_.end())
    syncedLayers_.push_back(layer);
}

void AnimationPlayer::advanceSyncedLayer(int layer, float dt) {
  AnimationState* lead = nullptr;
  float sumW = 0, sumWSpeed = 0, sumSpeed = 0;
  int count = 0;
  for (auto& s : states_) {
    if (!s.enabled_ || s.layer_ != layer) continue;
    if (!lead || s.weight_ > lead->weight_) lead = &s;
    sumW += s.weight_;
    sumWSpeed += s.weight_ * s.normalizedSpeed();
    sumSpeed += s.normalizedSpeed();
    ++count;
  }
  if (!lead) return;
  float speed = sumW > 0 ? sumWSpeed / sumW : sumSpeed / static_cast<float>(count);
  float n = lead->normalizedTime() + speed * dt;
  for (auto& s : states_)
    if (s.enabled_ && s.layer_ == layer) s.time_ = n * s.length();
}

namespace {

// Appends the occurrences of an event at clip time `e` that a state passes when its
// unwrapped time goes from `prev` to `cur`. Forward passes include `prev` and exclude
// `cur`, so a key on a frame boundary fires once; the final step of a Once state includes
// its end.
int countPasses(float prev, float cur, float length, WrapMode wrap, float e, bool ending) {
  // A state that did not move passes nothing, so a paused one does not repeat the event it rests
  // on.
  if (length <= 0 || cur == prev) return 0;
  bool forward = cur > prev;
  auto inRange = [&](float t) {
    return forward ? (t >= prev && (t < cur || (ending && t <= cur))) : (t <= prev && (t > cur || (ending && t >= cur)));
  };
  // Bounds the work when a step covers a huge number of passes of a very short clip.
  constexpr int kCap = 1000;
  int n = 0;
  // Walks the times first + k * period, starting with the smallest not below the range; inRange
  // then decides the borders. Looping with length 2 and an event at 0.5, a step from 1.8 to 4.6
  // starts at k = 1 and counts 2.5 and 4.5.
  auto family = [&](float first, float period) {
    float lo = std::min(prev, cur);
    float hi = std::max(prev, cur);
    float k = std::ceil((lo - first) / period);
    for (float t = first + k * period; t <= hi && n < kCap; t += period)
      if (inRange(t)) ++n;
  };
  switch (wrap) {
    case WrapMode::Loop:
      family(e, length);
      break;
    case WrapMode::PingPong:
      family(e, 2 * length);
      // The way back passes the event a second time in each period: with length 2 and an event at
      // 0.5, at 3.5. Events at either end are left out, because there both passes are the same
      // instant and would count twice.
      if (e > 0 && e < length) family(2 * length - e, 2 * length);
      break;
    default:
      if (inRange(e)) n = 1;
      break;
  }
  return n;
}

}  // namespace

void AnimationPlayer::advance(float dt, std::vector<FiredAnimationEvent>* events) {
  // 1. Fades.
  for (auto& s : states_) {
    if (!s.enabled_ || s.fadeRate_ <= 0) continue;
    float step = s.fadeRate_ * dt;
    // Snapping to the target when it is within one step prevents overshooting. A state that fades
    // to 0 is stopped before times move, so it sends no events in this step.
    if (std::abs(s.fadeTarget_ - s.weight_) <= step) {
      s.weight_ = s.fadeTarget_;
      s.fadeRate_ = 0;
      if (s.stopAfterFade_ && s.fadeTarget_ <= 0) s.stopNow();
      s.stopAfterFade_ = false;
    } else {
      s.weight_ += s.fadeTarget_ > s.weight_ ? step : -step;
    }
  }

  // 2. Times. Synchronised layers move together.
  std::vector<float>& before = before_;
  // Start times are matched to states by index, so states must not be added or removed before the
  // events below are collected. The buffer is a member so that its storage is reused between
  // steps.
  before.resize(states_.size());
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    before[i] = s.time_;
    if (!s.enabled_) continue;
    if (std::find(syncedLayers_.begin(), syncedLayers_.end(), s.layer_) != syncedLayers_.end()) continue;
    s.time_ += dt * s.speed_;
  }
  for (int layer : syncedLayers_) advanceSyncedLayer(layer, dt);

  // 3. Once states that reached their end are flagged; their end pose is applied this step.
  for (auto& s : states_) {
    if (!s.enabled_ || s.effectiveWrapMode() != WrapMode::Once) continue;
    if ((s.speed_ > 0 && s.time_ >= s.length()) || (s.speed_ < 0 && s.time_ <= 0)) s.ending_ = true;
  }

  // 4. Events passed by states that take part in the pose.
  if (events) {
    for (size_t i = 0; i < states_.size(); ++i) {
      AnimationState& s = states_[i];
      if (!s.enabled_ || s.weight_ <= 0 || !s.clip_ || s.clip_->events().empty()) continue;
      float len = s.length();
      WrapMode wrap = s.effectiveWrapMode();
      float cur = s.time_;
      // Cuts off the overshoot: with length 1, a step from 0.95 to 1.05 is counted up to 1. The
      // ending flag makes countPasses include an event placed exactly there.
      if (s.ending_) cur = s.speed_ < 0 ? 0.0f : len;
      for (auto& e : s.clip_->events()) {
        int n = countPasses(before[i], cur, len, wrap, e.time, s.ending_);
        for (int k = 0; k < n; ++k) events->push_back(FiredAnimationEvent{s.name_, e});
      }
    }
  }

  // 5. Queued plays whose wait is over.
  serveQueue();
}

// Call after the pose is written, since stopping resets time and weight. A state restarted in the
// meantime had its flag cleared by rewind and keeps playing.
void AnimationPlayer::finishStep() {
  for (auto& s : states_)
    if (s.ending_) s.stopNow();
}

// Results are in the order of states_; disabled states enter with weight 0.
std::vector<float> AnimationPlayer::blendWeights() const {
  std::vector<detail::LayerWeightInput> in;
  in.reserve(states_.size());
  for (auto& s : states_)
    in.push_back({s.layer_, s.enabled_ ? s.weight_ : 0.0f, s.blend_ == AnimationBlendMode::Additive});
  return detail::distributeLayerWeights(in);
}

namespace detail {

std::vector<float> distributeLayerWeights(const std::vector<LayerWeightInput>& in, float* remainder) {
  std::vector<float> out(in.size(), 0.0f);
  std::vector<int> layers;
  for (auto& c : in)
    if (!c.additive && c.weight > 0) layers.push_back(c.layer);
  // Higher layers take their share first. unique removes adjacent duplicates, so it needs the
  // sorted order.
  std::sort(layers.begin(), layers.end(), std::greater<int>());
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  float remaining = 1;
  for (int layer : layers) {
    float sum = 0;
    for (auto& c : in)
      if (!c.additive && c.layer == layer && c.weight > 0) sum += c.weight;
    // Weights are scaled down when a layer sums above 1 but not up when below, so the rest passes
    // to lower layers. Layer 1 at 0.25 leaves 0.75, and two states at weight 1 on layer 0 get
    // 0.375 each, with remainder 0.
    float scale = sum > 1 ? 1 / sum : 1;
    for (size_t i = 0; i < in.size(); ++i)
      if (!in[i].additive && in[i].layer == layer && in[i].weight > 0) out[i] = in[i].weight * scale * remaining;
    remaining *= 1 - std::min(sum, 1.0f);
  }
  // Additive states keep their own weight and take nothing from the shared total, whatever their
  // layer.
  for (size_t i = 0; i < in.size(); ++i)
    if (in[i].additive) out[i] = std::max(0.0f, in[i].weight);
  if (remainder) *remainder = remaining;
  return out;
}

}  // namespace detail

}  // namespace platform
