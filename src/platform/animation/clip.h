#pragma once
// Animation clips: keyframed curves on the transforms of an object's descendants (by path
// relative to the animated object) and on named float fields of their components, with a
// length, a wrap mode and optional events. Clips are assets of kind "clip"; see
// animation.h for the component that plays them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/reflection.h"
#include "platform/scene/assets.h"

namespace platform {

class SceneObject;

// How time past the end of a clip maps back into it. Default defers to the state's owner
// (the animation component's wrap mode, then Once).
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };
std::vector<std::pair<const char*, WrapMode>> enumValues(WrapMode*);
const char* wrapModeName(WrapMode m);

// Clip time for a state time (seconds) under a wrap mode that is not Default. Once and
// ClampForever clamp into [0, length]; Loop repeats; PingPong runs back and forth.
float wrapTime(float time, float length, WrapMode mode);

struct Keyframe {
  float time = 0;        // seconds
  float value = 0;
  float inTangent = 0;   // slope arriving at the key (Smooth curves only)
  float outTangent = 0;  // slope leaving the key (Smooth curves only)
};

enum class CurveInterpolation {
  Linear,    // straight lines between keys
  Constant,  // each key's value holds until the next key
  Smooth,    // cubic Hermite through the keys with their tangents
};

class AnimationCurve {
public:
  AnimationCurve() = default;
  AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interp = CurveInterpolation::Linear);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  static AnimationCurve constant(float value);

  void addKey(Keyframe k);  // keeps the keys sorted; a key at an existing time replaces it
  // Value at time t; before the first key the first value, after the last the last value.
  // An empty curve reads 0.
  float evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  CurveInterpolation interpolation() const { return interp_; }
  float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
  // Sets every tangent to the slope through its neighbours (used for Smooth curves whose
  // keys were given without tangents).
  void autoTangents();

private:
  std::vector<Keyframe> keys_;
  CurveInterpolation interp_ = CurveInterpolation::Linear;
};

// What a curve drives. Rotation curves are Euler angles in degrees; a clip that animates
// only some channels of a transform part leaves the others at their rest values.
enum class ClipChannel {
  PositionX, PositionY, PositionZ,
  RotationX, RotationY, RotationZ,
  ScaleX, ScaleY, ScaleZ,
  Float,  // a float field "Type.field" of a component on the target object
};
// "position.x" ... "scale.z"; false for any other word.
bool parseClipChannel(const std::string& word, ClipChannel& out);

struct ClipCurve {
  std::string path;      // "" is the animated object itself, "Body/Arm" a descendant
  ClipChannel channel = ClipChannel::PositionX;
  std::string property;  // Float channels: "Light.intensity"
  AnimationCurve curve;
};

// A message by name sent to the animated object when a playing state passes `time`.
struct AnimationEvent {
  float time = 0;  // seconds of clip time
  std::string message;
  MessageArg arg;
};

class AnimationClip : public Asset {
public:
  static constexpr const char* kAssetKind = "clip";

  AnimationClip() = default;
  explicit AnimationClip(std::string name, float length = 0, WrapMode wrap = WrapMode::Default);

  float length() const { return length_; }  // seconds
  void setLength(float seconds) { length_ = seconds < 0 ? 0 : seconds; }
  WrapMode wrapMode() const { return wrap_; }
  void setWrapMode(WrapMode m) { wrap_ = m; }

  // Adds or replaces the curve for (path, channel); the length grows to cover its keys.
  void setCurve(const std::string& path, ClipChannel channel, AnimationCurve curve);
  void setFloatCurve(const std::string& path, const std::string& property, AnimationCurve curve);
  const std::vector<ClipCurve>& curves() const { return curves_; }
  const ClipCurve* findCurve(const std::string& path, ClipChannel channel, const std::string& property = {}) const;
  void clearCurves() { curves_.clear(); }

  void addEvent(AnimationEvent e);  // kept sorted by time
  const std::vector<AnimationEvent>& events() const { return events_; }

  // Writes the pose at `time` (wrapped by the clip's own wrap mode, Default acting as Once)
  // onto `root` and its descendants, at full weight, without involving any animation
  // state. Channels the clip does not animate keep their current values; paths that do not
  // resolve are skipped. Defined with the animation component (animation.cpp).
  void sample(SceneObject& root, float time) const;

  // Parses a clip description:
  //   { "length": 1.5, "wrapMode": "Loop",
  //     "curves": [ { "path": "Arm", "property": "rotation.x",
  //                   "interpolation": "linear",            (or "constant", "smooth")
  //                   "keys": [[0, 0], [1.5, 90]] },          (or {"t","v","in","out"})
  //                 { "path": "", "property": "Light.intensity", "keys": [[0, 1]] } ],
  //     "events": [ { "time": 0.5, "message": "Footstep", "float": 1 } ] }
  // Without "length" the clip ends at its last key. Returns nullptr with `error` filled.
  static std::shared_ptr<AnimationClip> fromJson(const std::string& name, const nlohmann::json& desc,
                                                 std::string& error);

private:
  float length_ = 0;
  WrapMode wrap_ = WrapMode::Default;
  std::vector<ClipCurve> curves_;
  std::vector<AnimationEvent> events_;
};

}  // namespace platform
