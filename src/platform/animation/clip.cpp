/*
 * Builds clips from JSON, holds their curves and events, and turns a state's running time into
 * clip time and curve values. fromJson parses each key, builds a curve from the keys and hands it
 * to setCurve or setFloatCurve, which also stretch the clip's length. Keys and events are kept
 * sorted at insertion, and evaluate and the event code depend on that order. During playback a
 * caller first maps its time with wrapTime and then evaluates curves at the result.
 */
#include "platform/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The pointer argument is never read; its type selects the overload. These spellings are the ones
// a clip's "wrapMode" must match exactly, including case.
std::vector<std::pair<const char*, WrapMode>> enumValues(WrapMode*) {
  return {{"Default", WrapMode::Default},
          {"Once", WrapMode::Once},
          {"Loop", WrapMode::Loop},
          {"PingPong", WrapMode::PingPong},
          {"ClampForever", WrapMode::ClampForever}};
}

const char* wrapModeName(WrapMode m) {
  for (auto& [n, v] : enumValues(nullptr))
    if (v == m) return n;
  return "?";
}

// The early return keeps a zero length away from fmod, which would yield NaN. A Default mode is
// treated like Once here, so callers resolve it beforehand if it should mean something else.
float wrapTime(float time, float length, WrapMode mode) {
  if (length <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of the time, so negative results are shifted up. With length 2, time 5
      // gives 1 and time -0.5 gives 1.5. A time of exactly 2 gives 0, the start of the next pass,
      // not the end of this one.
      float t = std::fmod(time, length);
      return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
      // One period is a run forward and a run back. With length 2 the period is 4: time 3 is past
      // the turn and reads 4 - 3 = 1, and time -1 becomes 3 and also reads 1.
      float period = 2 * length;
      float t = std::fmod(time, period);
      if (t < 0) t += period;
      return t <= length ? t : period - t;
    }
    case WrapMode::Default:
    case WrapMode::Once:
    case WrapMode::ClampForever:
      break;
  }
  return std::clamp(time, 0.0f, length);
}

// ---- curves ----------------------------------------------------------------------------

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interp) : interp_(interp) {
  // Going through addKey lets callers pass keys in any order; of two keys at the same time, the
  // later one in the list wins.
  for (auto& k : keys) addKey(k);
}

// Swapped times still work because the keys get sorted. If t0 equals t1, the second key replaces
// the first and the curve is constant at v1.
AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0}, {t1, v1}});
}

AnimationCurve AnimationCurve::constant(float value) { return AnimationCurve({{0, value}}); }

// The binary search finds the first key not earlier than k, which is either the key to replace or
// the insertion point. Key times therefore stay strictly increasing. Tangents of neighbouring keys
// are not recomputed.
void AnimationCurve::addKey(Keyframe k) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time, [](const Keyframe& a, float t) { return a.time < t; });
  if (it != keys_.end() && it->time == k.time)
    *it = k;
  else
    keys_.insert(it, k);
}

void AnimationCurve::autoTangents() {
  size_t n = keys_.size();
  for (size_t i = 0; i < n; ++i) {
    // Interior keys take the slope between their two neighbours, end keys the slope to their
    // single neighbour. For keys (0,0), (1,2), (3,3) the slopes are 2, 1 and 0.5. A lone key has
    // itself on both sides, so dt is 0 and its slope becomes 0.
    size_t a = i == 0 ? i : i - 1;
    size_t b = i + 1 < n ? i + 1 : i;
    float dt = keys_[b].time - keys_[a].time;
    float slope = dt > 0 ? (keys_[b].value - keys_[a].value) / dt : 0.0f;
    keys_[i].inTangent = keys_[i].outTangent = slope;
  }
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The checks above leave t strictly between the first and last key, so hi has a key before it
  // and is not the end iterator. A t exactly on an inner key picks that key as a, giving u = 0.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& b = *hi;
  const Keyframe& a = *(hi - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float u = (t - a.time) / span;
  switch (interp_) {
    case CurveInterpolation::Constant:
      return a.value;
    case CurveInterpolation::Linear:
      return a.value + (b.value - a.value) * u;
    case CurveInterpolation::Smooth: {
      // Tangents are slopes per second while u runs from 0 to 1, hence the factor span on both.
      // For keys (0,0) and (2,4) with zero tangents, t = 0.5 gives u = 0.25 and h01 = 0.15625, so
      // the result is 0.625 where Linear would give 1.
      float u2 = u * u, u3 = u2 * u;
      float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
      return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    }
  }
  return a.value;
}

// On failure out is left untouched; fromJson uses the false result to try the word as a component
// field instead.
bool parseClipChannel(const std::string& word, ClipChannel& out) {
  static const std::pair<const char*, ClipChannel> table[] = {
      {"position.x", ClipChannel::PositionX}, {"position.y", ClipChannel::PositionY},
      {"position.z", ClipChannel::PositionZ}, {"rotation.x", ClipChannel::RotationX},
      {"rotation.y", ClipChannel::RotationY}, {"rotation.z", ClipChannel::RotationZ},
      {"scale.x", ClipChannel::ScaleX},       {"scale.y", ClipChannel::ScaleY},
      {"scale.z", ClipChannel::ScaleZ},
  };
  for (auto& [n, c] : table)
    if (word == n) {
      out = c;
      return true;
    }
  return false;
}

// ---- clips -----------------------------------------------------------------------------

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrap) : wrap_(wrap) {
  setName(std::move(name));
  setLength(length);
}

void AnimationClip::setCurve(const std::string& path, ClipChannel channel, AnimationCurve curve) {
  // The end time must be read before the curve is moved away below. The length grows here but does
  // not shrink when a shorter curve replaces a longer one.
  length_ = std::max(length_, curve.endTime());
  for (auto& c : curves_)
    if (c.path == path && c.channel == channel && c.channel != ClipChannel::Float) {
      c.curve = std::move(curve);
      return;
    }
  curves_.push_back(ClipCurve{path, channel, {}, std::move(curve)});
}

void AnimationClip::setFloatCurve(const std::string& path, const std::string& property, AnimationCurve curve) {
  length_ = std::max(length_, curve.endTime());
  for (auto& c : curves_)
    if (c.path == path && c.channel == ClipChannel::Float && c.property == property) {
      c.curve = std::move(curve);
      return;
    }
  curves_.push_back(ClipCurve{path, ClipChannel::Float, property, std::move(curve)});
}

// The property is ignored for transform channels. The returned pointer refers into curves_, so
// adding or clearing curves can invalidate it.
const ClipCurve* AnimationClip::findCurve(const std::string& path, ClipChannel channel,
                                          const std::string& property) const {
  for (auto& c : curves_)
    if (c.path == path && c.channel == channel && (channel != ClipChannel::Float || c.property == property))
      return &c;
  return nullptr;
}

void AnimationClip::addEvent(AnimationEvent e) {
  // upper_bound places a new event after those with the same time, so simultaneous events keep the
  // order in which they were added. The clip's length is not extended to cover the event.
  auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events_.insert(it, std::move(e));
}

namespace {

bool parseKey(const nlohmann::json& j, Keyframe& k, bool& hasTangents, std::string& error) {
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    k.time = j[0].get<float>();
    k.value = j[1].get<float>();
    return true;
  }
  if (j.is_object() && j.contains("t") && j.contains("v") && j["t"].is_number() && j["v"].is_number()) {
    k.time = j["t"].get<float>();
    k.value = j["v"].get<float>();
    if (j.contains("in") || j.contains("out")) {
      // The flag is shared by all keys of a curve, so a single key with a tangent turns automatic
      // tangents off for the whole curve, and keys without one keep slope 0. A lone "in" is used
      // for both sides; a lone "out" leaves the arriving slope at 0.
      hasTangents = true;
      k.inTangent = j.value("in", 0.0f);
      k.outTangent = j.value("out", k.inTangent);
    }
    return true;
  }
  error = "a key is [time, value] or {\"t\": time, \"v\": value, \"in\": slope, \"out\": slope}, got " + j.dump();
  return false;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const std::string& name, const nlohmann::json& desc,
                                                       std::string& error) {
  if (!desc.is_object()) {
    error = "clip \"" + name + "\": the description must be an object";
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>(name);
  // Fills the error and returns a null pointer that converts to the result type; the half-built
  // clip is released on return.
  auto fail = [&](const std::string& what) {
    error = "clip \"" + name + "\": " + what;
    return nullptr;
  };
  // Fields without an explicit type check, such as a "path" that is not a string, make the JSON
  // library throw. The handler below turns that into the same kind of error as the explicit
  // checks.
  try {
    if (desc.contains("wrapMode")) {
      const auto& w = desc["wrapMode"];
      bool found = false;
      if (w.is_string())
        for (auto& [n, v] : enumValues(nullptr))
          if (w.get<std::string>() == n) {
            clip->wrap_ = v;
            found = true;
          }
      if (!found) return fail("unknown wrapMode " + w.dump());
    }
    if (desc.contains("curves")) {
      const auto& curves = desc["curves"];
      if (!curves.is_array()) return fail("\"curves\" must be an array");
      for (size_t i = 0; i < curves.size(); ++i) {
        const auto& c = curves[i];
        std::string where = "curves[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("property") || !c["property"].is_string())
          return fail(where + " needs a \"property\"");
        std::string path = c.value("path", std::string());
        std::string prop = c["property"].get<std::string>();
        CurveInterpolation interp = CurveInterpolation::Linear;
        std::string in = c.value("interpolation", std::string("linear"));
        if (in == "constant") interp = CurveInterpolation::Constant;
        else if (in == "smooth") interp = CurveInterpolation::Smooth;
        else if (in != "linear") return fail(where + ": unknown interpolation \"" + in + "\"");
        if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
          return fail(where + " needs a non-empty \"keys\" array");
        std::vector<Keyframe> keys;
        bool tangents = false;
        for (auto& kj : c["keys"]) {
          Keyframe k;
          std::string kerr;
          if (!parseKey(kj, k, tangents, kerr)) return fail(where + ": " + kerr);
          keys.push_back(k);
        }
        AnimationCurve curve(std::move(keys), interp);
        // Tangents need the sorted neighbours, so this has to follow the construction of the
        // curve.
        if (interp == CurveInterpolation::Smooth && !tangents) curve.autoTangents();
        ClipChannel ch;
        // Transform names are tried first; any other word needs a dot with text on both sides, as
        // in "Light.intensity". The find test also keeps front and back from being called on an
        // empty string.
        if (parseClipChannel(prop, ch)) {
          clip->setCurve(path, ch, std::move(curve));
        } else if (prop.find('.') != std::string::npos && prop.front() != '.' && prop.back() != '.') {
          clip->setFloatCurve(path, prop, std::move(curve));
        } else {
          return fail(where + ": unknown property \"" + prop +
                      "\" (position.x .. scale.z, or Type.field for a component's float)");
        }
      }
    }
    if (desc.contains("events")) {
      const auto& evs = desc["events"];
      if (!evs.is_array()) return fail("\"events\" must be an array");
      for (size_t i = 0; i < evs.size(); ++i) {
        const auto& e = evs[i];
        std::string where = "events[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("message") ||
            !e["message"].is_string())
          return fail(where + " needs a numeric \"time\" and a \"message\"");
        AnimationEvent ev;
        ev.time = e["time"].get<float>();
        ev.message = e["message"].get<std::string>();
        // At most one argument is taken, in the order float, int, string.
        if (e.contains("float")) ev.arg = e["float"].get<float>();
        else if (e.contains("int")) ev.arg = e["int"].get<int>();
        else if (e.contains("string")) ev.arg = e["string"].get<std::string>();
        clip->addEvent(std::move(ev));
      }
    }
    // Read after the curves, so an explicit length overrides the one they produced. Keys up to 1.5
    // with "length": 1 give a clip that wraps or clamps at 1 second.
    if (desc.contains("length")) {
      if (!desc["length"].is_number() || desc["length"].get<float>() < 0)
        return fail("\"length\" must be a number of seconds >= 0");
      clip->length_ = desc["length"].get<float>();
    }
  } catch (const nlohmann::json::exception& e) {
    return fail(e.what());
  }
  return clip;
}

}  // namespace platform
