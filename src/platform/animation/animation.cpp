/*
 * Plays clips on an object and the objects below it, blending those that overlap. Each frame
 * Animator steps its active components: the player advances its states, applyPose blends their
 * curves and writes transforms and float fields, and then the events that fired go out as
 * messages. States are built on first use by ensureStates, so entry points call it before they
 * touch the player. Blending starts from rest values, caught when a target is first posed.
 * installAnimation has to run before components are created, or they find no Animator to step
 * them.
 */
#include "platform/animation/animation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/object.h"
#include "platform/scene/assets.h"

namespace platform {

namespace {

// Index in the high half, generation in the low: index 3, generation 2 gives 0x300000002. An
// object that reuses a slot under a new generation therefore does not inherit the old one's rest
// pose.
uint64_t slotKey(const SceneObject& o) {
  auto h = ObjectRef(&o).raw();
  return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

enum Group { kPosition = 0, kRotation = 1, kScale = 2, kFloat = 3 };

// Relies on ClipChannel running x, y, z for position, then rotation, then scale, from 0: value 5
// is group 1 (rotation), axis 2 (z). Reordering the enum breaks this and axisOf.
int groupOf(ClipChannel c) { return c == ClipChannel::Float ? kFloat : static_cast<int>(c) / 3; }
int axisOf(ClipChannel c) { return c == ClipChannel::Float ? 0 : static_cast<int>(c) % 3; }

// The three channel curves of one transform part (or the one curve of a float) that a
// clip animates on one target.
struct PartCurves {
  // Borrowed from the clip, valid only while its curves stay in place; null marks an axis the clip
  // does not animate.
  const AnimationCurve* axis[3] = {nullptr, nullptr, nullptr};
  Vec3 sample(float t, Vec3 fallback) const {
    for (int k = 0; k < 3; ++k)
      if (axis[k]) fallback[k] = axis[k]->evaluate(t);
    return fallback;
  }
};

// Axes without a curve take their angle from the rest pose, so a clip that turns only y keeps the
// rest x and z.
Quat eulerPart(const PartCurves& c, float t, Vec3 restEuler) { return quatFromEuler(c.sample(t, restEuler)); }

// Hemisphere-aligned weighted sum of rotations, normalised at the end.
struct QuatSum {
  Quat sum{0, 0, 0, 0};
  bool any = false;
  Quat ref = identityQuat();
  void add(Quat q, float w) {
    // A zero weight must not set `any`, or result() would normalise an empty sum instead of
    // returning the fallback.
    if (w <= 0) return;
    if (!any) {
      ref = q;
      any = true;
    }
    // q and -q are the same rotation; without the flip to the first one's side, two nearly equal
    // rotations could cancel out in the sum.
    if (glm::dot(ref, q) < 0) q = -q;
    sum.w += q.w * w;
    sum.x += q.x * w;
    sum.y += q.y * w;
    sum.z += q.z * w;
  }
  Quat result(Quat fallback) const { return any ? normalizedOrIdentity(sum) : fallback; }
};

// Exact comparison on purpose: applyPose uses it to skip the setter only when nothing changed at
// all.
bool sameVec(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool sameQuat(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

// Splits at the last dot, so "Light.intensity" means field "intensity" of component "Light", and a
// type name may itself contain dots. Gives null for a missing part, component or field, and for a
// field that is read-only or not a float. The pointer leads into the component, so look it up
// again rather than keep it.
float* animatedFloatField(SceneObject& target, const std::string& property) {
  size_t dot = property.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= property.size()) return nullptr;
  Component* c = target.getComponent(std::string_view(property).substr(0, dot));
  if (!c) return nullptr;
  const FieldInfo* f = c->type().findField(std::string_view(property).substr(dot + 1));
  if (!f || f->readOnly || f->type->kind != ValueKind::Float) return nullptr;
  return static_cast<float*>(f->address(static_cast<void*>(c)));
}

// ---- clip sampling without a state ----

void AnimationClip::sample(SceneObject& root, float time) const {
  // No component is involved here to supply a default wrap mode, so Default plays as Once.
  WrapMode wrap = wrap_ == WrapMode::Default ? WrapMode::Once : wrap_;
  float t = wrapTime(time, length_, wrap);
  for (const ClipCurve& c : curves_) {
    SceneObject* target = c.path.empty() ? &root : root.findPath(c.path);
    if (!target) continue;
    float v = c.curve.evaluate(t);
    int axis = axisOf(c.channel);
    switch (groupOf(c.channel)) {
      case kPosition: {
        // Each curve drives one axis: the current value is read back and one component replaced,
        // so the other axes stay as they are.
        Vec3 p = target->localPosition();
        p[axis] = v;
        target->setLocalPosition(p);
        break;
      }
      case kRotation: {
        Vec3 e = target->localEulerAngles();
        e[axis] = v;
        target->setLocalEulerAngles(e);
        break;
      }
      case kScale: {
        Vec3 s = target->localScale();
        s[axis] = v;
        target->setLocalScale(s);
        break;
      }
      default:
        if (float* f = animatedFloatField(*target, c.property)) *f = v;
        break;
    }
  }
}

// ---- the component ----

void Animation::reflect(TypeBuilder<Animation>& t) {
  t.field("clip", &Animation::clip);
  t.field("clips", &Animation::clips);
  t.field("playAutomatically", &Animation::playAutomatically);
  t.field("wrapMode", &Animation::wrapMode);
  t.state("playback", &Animation::player_);
}

void Animation::ensureStates() {
  if (statesBuilt_) return;
  // Building happens once. Later edits to `clips` do not reach the player by themselves; addClip
  // and removeClip do that.
  statesBuilt_ = true;
  player_.setDefaultWrapMode(wrapMode);
  for (auto& c : clips)
    if (c) player_.add(c, c->name());
  // The default clip may also be in the list; it is added only when no state has its name yet.
  if (clip && !player_.find(clip->name())) player_.add(clip, clip->name());
}

void Animation::onCreate() {
  ensureStates();
  // Keeps a repeated call from listing the component twice, which would step it twice per frame.
  if (!registered_) {
    registered_ = true;
    if (Animator* a = engine().module<Animator>())
      a->add(*this);
    else
      engine().log().warning("Animation on '" + object().name() + "' will not play: no Animator is installed",
                             ObjectRef(&object()));
  }
}

void Animation::onEnable() {
  ensureStates();
  if (playAutomatically && clip) play();
}

void Animation::onDestroy() {
  paths_.clear();
  rest_.clear();
}

AnimationState* Animation::state(std::string_view name) {
  ensureStates();
  return player_.find(name);
}

const std::vector<AnimationState>& Animation::states() const {
  // The lazy build has to work from const getters as well, hence the cast.
  const_cast<Animation*>(this)->ensureStates();
  return player_.states();
}

void Animation::addClip(std::shared_ptr<AnimationClip> c, std::string newName) {
  ensureStates();
  if (!c) return;
  // The name is read before the clip pointer is moved away below.
  if (newName.empty()) newName = c->name();
  player_.add(std::move(c), std::move(newName));
}

void Animation::removeClip(std::string_view name) {
  ensureStates();
  player_.remove(name);
}

std::shared_ptr<AnimationClip> Animation::getClip(std::string_view name) const {
  const AnimationState* s = const_cast<Animation*>(this)->state(name);
  return s ? s->clip() : nullptr;
}

void Animation::setWrapMode(WrapMode m) {
  ensureStates();
  // The field must change along with the player, because step() pushes `wrapMode` to the player
  // whenever its default differs.
  wrapMode = m;
  player_.setWrapModeOfAll(m);
}

// Warns once per name, so a call repeated every frame does not flood the log. It returns false so
// that callers can chain it after a failed player call with ||.
bool Animation::warnMissing(std::string_view name) const {
  std::string n(name);
  if (std::find(warned_.begin(), warned_.end(), n) == warned_.end()) {
    warned_.push_back(n);
    engine().log().warning("Animation on '" + object().name() + "' has no clip named '" + n + "'",
                           ObjectRef(&object()));
  }
  return false;
}

bool Animation::play(PlayMode mode) {
  ensureStates();
  if (!clip) {
    engine().log().warning("Animation on '" + object().name() + "' has no default clip to play", ObjectRef(&object()));
    return false;
  }
  AnimationState* s = player_.find(clip->name());
  // Covers a `clip` assigned after the states were built, and a state of the same name that holds
  // another clip.
  if (!s || s->clip() != clip) player_.add(clip, clip->name());
  return player_.play(clip->name(), mode);
}

bool Animation::play(std::string_view name, PlayMode mode) {
  ensureStates();
  return player_.play(name, mode) || warnMissing(name);
}

bool Animation::crossFade(std::string_view name, float fadeLength, PlayMode mode) {
  ensureStates();
  return player_.crossFade(name, fadeLength, mode) || warnMissing(name);
}

bool Animation::crossFadeQueued(std::string_view name, float fadeLength, QueueMode queue, PlayMode mode) {
  ensureStates();
  return player_.crossFadeQueued(name, fadeLength, queue, mode) || warnMissing(name);
}

bool Animation::playQueued(std::string_view name, QueueMode queue, PlayMode mode) {
  ensureStates();
  return player_.playQueued(name, queue, mode) || warnMissing(name);
}

void Animation::stop(std::string_view name) {
  ensureStates();
  player_.stop(name);
}

void Animation::stop() {
  ensureStates();
  player_.stop();
}

bool Animation::isPlaying(std::string_view name) const {
  const_cast<Animation*>(this)->ensureStates();
  return player_.isPlaying(name);
}

bool Animation::isPlaying() const {
  const_cast<Animation*>(this)->ensureStates();
  return player_.isPlaying();
}

void Animation::syncLayer(int layer) {
  ensureStates();
  player_.syncLayer(layer);
}

float Animation::blendWeight(std::string_view name) const {
  // states() comes first because it builds the states; the weights are then matched to them by
  // position. An unknown name yields 0.
  const auto& st = states();
  auto w = player_.blendWeights();
  for (size_t i = 0; i < st.size(); ++i)
    if (st[i].name() == name) return w[i];
  return 0;
}

SceneObject* Animation::resolve(const std::string& path) {
  if (path.empty()) return &object();
  auto it = paths_.find(path);
  if (it != paths_.end()) {
    // A cached target that has been destroyed is looked up again. A failed lookup is stored as an
    // empty reference, which also leads to a new search, so an object that appears later is still
    // found.
    if (SceneObject* o = it->second.get(); o && !o->isDestroyed()) return o;
  }
  SceneObject* o = object().findPath(path);
  paths_[path] = ObjectRef(o);
  return o;
}

// Captures the pose when a target is first asked for, which applyPose does before writing to it.
// The stored pose then stays fixed, so blending never feeds on its own output.
const Animation::Rest& Animation::restOf(SceneObject& target) {
  auto [it, fresh] = rest_.try_emplace(slotKey(target));
  if (fresh) it->second = Rest{target.localPosition(), target.localRotation(), target.localScale()};
  return it->second;
}

float Animation::restFloatOf(SceneObject& target, const std::string& property, float current) {
  std::string key = std::to_string(slotKey(target)) + "|" + property;
  // The key joins slot and property, as in "12884901890|Light.intensity"; `current` counts only on
  // the first call for that pair.
  return restFloats_.try_emplace(key, current).first->second;
}

// Writes the pose for the states' present times without advancing them or sending events.
void Animation::sample() {
  ensureStates();
  applyPose();
}

void Animation::step(float dt) {
  ensureStates();
  // Picks up a `wrapMode` that was set directly on the field.
  if (player_.defaultWrapMode() != wrapMode) player_.setDefaultWrapMode(wrapMode);
  std::vector<FiredAnimationEvent> events;
  player_.advance(dt, &events);
  // The pose is written before the events go out, so handlers see the objects as they stand in
  // this frame.
  applyPose();
  player_.finishStep();
  if (events.empty()) return;
  // Handlers may change this component, its states or the object: deliver from copies,
  // and stop once the component is gone.
  ComponentHandle self(this);
  for (auto& e : events) {
    if (!self) return;
    object().sendMessage(MessageId(e.event.message), e.event.arg);
  }
}

// Works in two passes: first it groups the curves of all contributing states by target part, then
// it blends each part and writes it once. Writing state by state would let the last one overwrite
// the others.
void Animation::applyPose() {
  const auto& states = player_.states();

  // Gather, per animated part of a target, the curves each contributing state drives.
  struct Entry {
    size_t state;
    PartCurves curves;
  };
  struct Binding {
    const std::string* path;
    int group;
    const std::string* property;
    std::vector<Entry> entries;
  };
  std::vector<Binding> bindings;
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < states.size(); ++i) {
    const AnimationState& s = states[i];
    if (!s.enabled() || s.weight() <= 0 || !s.clip()) continue;
    for (const ClipCurve& c : s.clip()->curves()) {
      int g = groupOf(c.channel);
      // Path, newline and group digit, so the x, y and z curves of "Arm/Hand" rotation share the
      // key "Arm/Hand\n1"; floats add the property to stay apart.
      std::string key = c.path;
      key += '\n';
      key += static_cast<char>('0' + g);
      if (g == kFloat) key += c.property;
      // The map holds positions, not pointers, because `bindings` may move its elements as it
      // grows.
      auto [it, fresh] = index.try_emplace(key, bindings.size());
      if (fresh) bindings.push_back(Binding{&c.path, g, &c.property, {}});
      Binding& b = bindings[it->second];
      // States are visited in order, so an entry for state i can only be the last one; checking
      // that is enough to avoid duplicates.
      if (b.entries.empty() || b.entries.back().state != i) b.entries.push_back(Entry{i, {}});
      b.entries.back().curves.axis[axisOf(c.channel)] = &c.curve;
    }
  }

  std::vector<detail::LayerWeightInput> inputs;
  for (Binding& b : bindings) {
    SceneObject* target = resolve(*b.path);
    if (!target) continue;
    // `inputs` and the shares made from it run parallel to b.entries: index k means the same state
    // in all three.
    inputs.clear();
    for (auto& e : b.entries) {
      const AnimationState& s = states[e.state];
      inputs.push_back({s.layer(), s.weight(), s.blendMode() == AnimationBlendMode::Additive});
    }
    float remainder = 0;
    std::vector<float> share = detail::distributeLayerWeights(inputs, &remainder);

    const Rest& rest = restOf(*target);
    switch (b.group) {
      case kPosition:
      case kScale: {
        Vec3 restValue = b.group == kPosition ? rest.position : rest.scale;
        // The remainder is the part of the weight that goes to the rest value. With rest 2,
        // remainder 0.25 and one state sampling 6 at share 0.75, the result is 0.5 + 4.5 = 5.
        Vec3 v = restValue * remainder;
        for (size_t k = 0; k < b.entries.size(); ++k) {
          if (inputs[k].additive) continue;
          v += share[k] * b.entries[k].curves.sample(states[b.entries[k].state].clipTime(), restValue);
        }
        for (size_t k = 0; k < b.entries.size(); ++k) {
          if (!inputs[k].additive) continue;
          const PartCurves& pc = b.entries[k].curves;
          // An additive state contributes its change since time 0: a curve at 1 then and 1.5 now
          // adds 0.25 at share 0.5. Axes without a curve give the rest value twice and cancel out.
          v += share[k] * (pc.sample(states[b.entries[k].state].clipTime(), restValue) - pc.sample(0, restValue));
        }
        if (b.group == kPosition) {
          if (!sameVec(v, target->localPosition())) target->setLocalPosition(v);
        } else if (!sameVec(v, target->localScale())) {
          target->setLocalScale(v);
        }
        break;
      }
      case kRotation: {
        Vec3 restEuler = eulerFromQuat(rest.rotation);
        QuatSum sum;
        // Added first, so the rest rotation sets the reference side for the sum whenever it has
        // any weight.
        sum.add(rest.rotation, remainder);
        for (size_t k = 0; k < b.entries.size(); ++k) {
          if (inputs[k].additive) continue;
          sum.add(eulerPart(b.entries[k].curves, states[b.entries[k].state].clipTime(), restEuler), share[k]);
        }
        Quat q = sum.result(rest.rotation);
        for (size_t k = 0; k < b.entries.size(); ++k) {
          if (!inputs[k].additive) continue;
          const PartCurves& pc = b.entries[k].curves;
          Quat q0 = eulerPart(pc, 0, restEuler);
          Quat qt = eulerPart(pc, states[b.entries[k].state].clipTime(), restEuler);
          // The turn from the clip's start to now, scaled by slerp from identity, with the share
          // capped at 1 so it cannot overshoot. It is multiplied on the right, so the order of
          // additive states matters.
          q = q * glm::slerp(identityQuat(), glm::inverse(q0) * qt, std::min(share[k], 1.0f));
        }
        q = normalizedOrIdentity(q);
        if (!sameQuat(q, target->localRotation())) target->setLocalRotation(q);
        break;
      }
      default: {
        float* field = animatedFloatField(*target, *b.property);
        // Read before the write below, so the first call stores the value the field had before it
        // was animated.
        float restValue = restFloatOf(*target, *b.property, field ? *field : 0.0f);
        float v = restValue * remainder;
        for (size_t k = 0; k < b.entries.size(); ++k) {
          // Not null: a float entry is created together with its curve, and axisOf puts that curve
          // at 0.
          const AnimationCurve* c = b.entries[k].curves.axis[0];
          float t = states[b.entries[k].state].clipTime();
          v += inputs[k].additive ? share[k] * (c->evaluate(t) - c->evaluate(0)) : share[k] * c->evaluate(t);
        }
        if (field) *field = v;
        break;
      }
    }
  }
}

// ---- the module ----

void Animator::add(Animation& a) { animations_.push_back(Ref<Animation>(&a)); }

void Animator::afterFrameCalls() {
  float dt = engine_.time().deltaTime;
  // Event handlers may add animation components: walk the ones present at the start.
  size_t n = animations_.size();
  // Goes by index because an added component may make the vector reallocate; the new one gets its
  // first step next frame.
  for (size_t i = 0; i < n; ++i) {
    Animation* a = animations_[i].get();
    // Inactive components and templates are passed over but stay listed, so they resume once they
    // qualify.
    if (!a || a->isDestroyed() || !a->isActiveAndEnabled() || a->object().isTemplate()) continue;
    a->step(dt);
  }
  // Dead references are dropped only after the walk, which keeps the indices above valid.
  std::erase_if(animations_, [](const Ref<Animation>& r) { return !r; });
}

void installAnimation(Engine& e) {
  // Both the module and the asset kind are checked first, so installing twice changes nothing.
  if (!e.module<Animator>()) e.addModule(std::make_unique<Animator>(e));
  if (e.assets().hasKind(AnimationClip::kAssetKind)) return;
  e.assets().registerKind(AnimationClip::kAssetKind, [](Engine& eng, const std::string& name,
                                                        const nlohmann::json& desc,
                                                        std::string& error) -> std::shared_ptr<Asset> {
    // An empty description means a file: "walk" is read from assets/clips/walk.json under the
    // content folder. Other descriptions are parsed directly.
    if (desc.is_object() && desc.empty()) {
      // No description of its own: look in the clips folder.
      const std::string& dir = eng.config().contentDir;
      std::filesystem::path p = std::filesystem::path(dir) / "assets" / "clips" / (name + ".json");
      std::ifstream in(p);
      if (dir.empty() || !in) {
        error = "no clip asset named \"" + name + "\"";
        return nullptr;
      }
      // Malformed JSON throws; here it becomes an error text with the file's path and a null
      // asset.
      try {
        return AnimationClip::fromJson(name, nlohmann::json::parse(in), error);
      } catch (const std::exception& ex) {
        error = p.string() + ": " + ex.what();
        return nullptr;
      }
    }
    return AnimationClip::fromJson(name, desc, error);
  });
}

COGMARCH_REGISTER(Animation)

}  // namespace platform
