#include "platform/input/input.h"
#include "platform/input/input_record.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/lifecycle.h"
#include "platform/core/object.h"
#include "platform/device/device.h"

namespace platform {

namespace {

// Two taps count as one double tap when the second begins this soon after the first ended
// and this close to it.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapPixels = 40.0f;

const std::unordered_map<std::string_view, int>& keyIndexTable() {
  static const std::unordered_map<std::string_view, int> table = [] {
    std::unordered_map<std::string_view, int> t;
    const auto& names = keyNames();
    for (size_t i = 0; i < names.size(); ++i) t.emplace(names[i], static_cast<int>(i));
    return t;
  }();
  return table;
}

int keyIndex(std::string_view name) {
  const auto& t = keyIndexTable();
  auto it = t.find(name);
  return it == t.end() ? -1 : it->second;
}

int mouseKey(int button) {
  static const int base = keyIndex("mouse 0");
  return base + button;
}

}  // namespace

const char* touchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

const std::vector<std::string>& keyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (char c = 'a'; c <= 'z'; ++c) n.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
    for (const char* s : {"space", "return", "escape", "menu", "tab", "backspace", "delete", "insert", "home", "end",
                          "page up", "page down", "up", "down", "left", "right", "left shift", "right shift",
                          "left ctrl", "right ctrl", "left alt", "right alt"})
      n.emplace_back(s);
    // Appended rather than "f" + to_string(i): GCC 12 warns falsely (-Wrestrict) on the latter.
    for (int i = 1; i <= 12; ++i) n.push_back(std::string("f").append(std::to_string(i)));
    for (int i = 0; i < 3; ++i) n.push_back(std::string("mouse ").append(std::to_string(i)));
    for (const char* s : {"pad a", "pad b", "pad x", "pad y", "pad back", "pad start", "pad left shoulder",
                          "pad right shoulder", "pad left stick", "pad right stick", "pad up", "pad down", "pad left",
                          "pad right", "pad left trigger", "pad right trigger"})
      n.emplace_back(s);
    return n;
  }();
  return names;
}

// ---- per-frame state -------------------------------------------------------------------

class Input::State {
public:
  explicit State(size_t keys) : held(keys), prevHeld(keys), down(keys), up(keys), stepDown(keys), stepUp(keys) {}

  // Key levels and edges, by key index. Edges come in two views: the frame's own, and the
  // one physics-step code sees (see the edges in sample()).
  std::vector<bool> held, prevHeld, down, up, stepDown, stepUp;
  bool stepRanThisFrame = false;

  // Touch bookkeeping between frames.
  struct Finger {
    int id;
    Vec2 position;
    int tapCount;
    bool cancelNextFrame;  // canceled on arrival: shown as Began, then Canceled
  };
  std::vector<Finger> fingers;  // down at the last sample, oldest first
  int primaryFinger = -1;       // the finger that is the pointer on a touch screen
  std::unordered_set<int> controlFingers;  // went down on a reserved zone, still down
  double lastTapEnd = -1e9;
  Vec2 lastTapPosition{0.0f};
  int lastTapCount = 0;

  bool pointerCanceled = false;  // the primary finger was taken away: a release, never a click
  float lastFrameDelta = 0;      // game time of the previous frame
  bool hadMouse = false;
  Vec2 lastMouse{0.0f};

  std::vector<float> axisValue, axisRawValue;  // per mapping row
};

Input::Input(Engine& engine) : engine_(engine), map_(InputMap::defaults()) {
  state_ = std::make_unique<State>(keyNames().size());
  state_->axisValue.assign(map_.bindings.size(), 0.0f);
  state_->axisRawValue.assign(map_.bindings.size(), 0.0f);
}

Input::~Input() = default;

void Input::setRecorder(std::unique_ptr<InputRecorder> recorder) { recorder_ = std::move(recorder); }

void Input::setSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

void Input::setMap(InputMap map) {
  map_ = std::move(map);
  state_->axisValue.assign(map_.bindings.size(), 0.0f);
  state_->axisRawValue.assign(map_.bindings.size(), 0.0f);
}

const Touch& Input::touch(int index) const {
  assert(index >= 0 && index < touchCount() && "touch index out of range");
  static const Touch none{};
  return index >= 0 && index < touchCount() ? touches_[static_cast<size_t>(index)] : none;
}

void Input::frameBegin() {
  sample();
  sendPointerEvents();
}

void Input::beforePhysicsStep() { state_->stepRanThisFrame = true; }

void Input::sceneUnloading() {
  // The objects are about to go; a press that began on one of them ends with it, and as
  // a new press needs a fresh down edge, its release and click reach nothing in the next
  // scene however long the button or finger stays down.
  hovered_ = {};
  pressed_ = {};
  nextZones_.clear();
  fedAxes_.clear();
  setCursorLocked(false);
}

void Input::setCursorLocked(bool on) {
  if (on == cursorLocked_) return;
  cursorLocked_ = on;
  ++cursorLockChanges_;
}

void Input::sample() {
  State& s = *state_;
  // What the controls said during the last frame counts for this sample; they say it again.
  reservedZones_ = std::move(nextZones_);
  nextZones_.clear();
  const int64_t frame = engine_.time().frameCount;
  std::erase_if(fedAxes_, [&](const FedAxis& f) { return f.frame < frame - 1; });
  const double now = engine_.time().unscaledTime;
  const float dt = engine_.time().unscaledDeltaTime;

  // One-sample fields start empty; levels carry over so event-driven sources write changes.
  frame_.frame = engine_.time().frameCount;
  frame_.pointerMotion.reset();
  frame_.buttonsClicked = {};
  frame_.keysTapped.clear();
  std::erase_if(frame_.fingers, [](const InputFrame::Finger& f) { return f.canceled; });
  if (source_) source_->sample(frame_, now);
  if (recorder_) recorder_->observe(frame_);

  // ---- touches ----
  std::vector<Touch> touches;
  std::vector<State::Finger> next;
  // Fingers known from the last sample, in their order: still down, or lifted now.
  for (State::Finger& f : s.fingers) {
    auto it = std::find_if(frame_.fingers.begin(), frame_.fingers.end(),
                           [&](const InputFrame::Finger& g) { return g.id == f.id; });
    Touch t;
    t.fingerId = f.id;
    t.tapCount = f.tapCount;
    bool ended = f.cancelNextFrame || it == frame_.fingers.end() || it->canceled;
    Vec2 pos = (it != frame_.fingers.end() && !f.cancelNextFrame) ? it->position : f.position;
    t.position = pos;
    t.deltaPosition = pos - f.position;
    if (ended) {
      bool canceled = f.cancelNextFrame || (it != frame_.fingers.end() && it->canceled);
      t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      if (!canceled) {
        s.lastTapEnd = now;
        s.lastTapPosition = pos;
        s.lastTapCount = f.tapCount;
      }
    } else {
      t.phase = t.deltaPosition == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
      next.push_back(State::Finger{f.id, pos, f.tapCount, false});
    }
    touches.push_back(t);
  }
  // New fingers.
  for (const InputFrame::Finger& g : frame_.fingers) {
    bool known = std::any_of(s.fingers.begin(), s.fingers.end(), [&](const State::Finger& f) { return f.id == g.id; });
    if (known) continue;
    Touch t;
    t.fingerId = g.id;
    t.phase = TouchPhase::Began;
    t.position = g.position;
    bool repeat = now - s.lastTapEnd <= kMultiTapSeconds && glm::length(g.position - s.lastTapPosition) <= kMultiTapPixels;
    t.tapCount = repeat ? s.lastTapCount + 1 : 1;
    touches.push_back(t);
    // A finger that is already canceled on arrival still shows as Began first.
    next.push_back(State::Finger{g.id, g.position, t.tapCount, g.canceled});
  }
  s.fingers = std::move(next);
  touches_ = std::move(touches);
  // Which fingers went down on a control, for as long as they stay down.
  for (const Touch& t : touches_) {
    const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (lifted) s.controlFingers.erase(t.fingerId);
    else if (t.phase == TouchPhase::Began &&
             std::any_of(reservedZones_.begin(), reservedZones_.end(),
                         [&](const Rect& z) { return z.contains(t.position); }))
      s.controlFingers.insert(t.fingerId);
  }

  if (!touches_.empty()) touchSeen_ = true;

  // ---- pointer ----
  mousePresent_ = frame_.mousePresent;
  std::vector<bool> held(s.held.size(), false);
  std::vector<bool> tapped(s.held.size(), false);
  if (mousePresent_) {
    Vec2 pos = frame_.pointerPosition;
    if (frame_.pointerMotion) pointerDelta_ = *frame_.pointerMotion;
    else pointerDelta_ = s.hadMouse ? pos - s.lastMouse : Vec2(0.0f);
    s.lastMouse = pos;
    // A captured cursor aims where the view looks: objects are pressed at the screen centre.
    if (cursorLocked_) {
      const Device* d = engine_.module<Device>();
      pos = d ? Vec2(d->screenWidth(), d->screenHeight()) * 0.5f
              : Vec2(engine_.config().screenWidth, engine_.config().screenHeight) * 0.5f;
    }
    pointer_ = pos;
    pointerPresent_ = true;
    for (int b = 0; b < 3; ++b) {
      held[mouseKey(b)] = frame_.buttonsHeld[b];
      tapped[mouseKey(b)] = frame_.buttonsClicked[b];
    }
    s.primaryFinger = -1;
    s.pointerCanceled = false;
  } else {
    s.pointerCanceled = false;
    // The primary finger is the first to touch an empty screen; it stays the pointer until it
    // lifts, whatever other fingers do.
    const Touch* primary = nullptr;
    for (const Touch& t : touches_)
      if (t.fingerId == s.primaryFinger) primary = &t;
    if (!primary && s.primaryFinger < 0) {
      // Fingers on an on-screen control are the control's: they neither become the pointer
      // nor keep another finger from becoming it.
      auto onControl = [&](const Touch& t) { return s.controlFingers.count(t.fingerId) > 0; };
      bool othersDown = std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
        return (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) && !onControl(t);
      });
      for (const Touch& t : touches_)
        if (t.phase == TouchPhase::Began && !othersDown && !onControl(t)) {
          primary = &t;
          s.primaryFinger = t.fingerId;
          break;
        }
    }
    pointerDelta_ = Vec2(0.0f);
    if (primary) {
      pointer_ = primary->position;
      pointerDelta_ = primary->deltaPosition;
      bool lifted = primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled;
      held[mouseKey(0)] = !lifted;
      pointerPresent_ = true;
      s.pointerCanceled = primary->phase == TouchPhase::Canceled;
      if (lifted) s.primaryFinger = -1;
    } else {
      pointerPresent_ = false;
      if (s.primaryFinger >= 0 && std::none_of(touches_.begin(), touches_.end(),
                                               [&](const Touch& t) { return t.fingerId == s.primaryFinger; }))
        s.primaryFinger = -1;
    }
  }
  s.hadMouse = mousePresent_;

  // ---- keys ----
  for (const std::string& k : frame_.keysHeld) {
    int i = keyIndexOrWarn(k);
    if (i >= 0 && !(i >= mouseKey(0) && i <= mouseKey(2))) held[i] = true;
  }
  for (const std::string& k : frame_.keysTapped) {
    int i = keyIndexOrWarn(k);
    if (i >= 0 && !(i >= mouseKey(0) && i <= mouseKey(2))) tapped[i] = true;
  }
  // Triggers are analogue; as buttons they count from half way.
  static const int leftTrigger = keyIndex("pad left trigger"), rightTrigger = keyIndex("pad right trigger");
  if (frame_.padAxes[kPadLeftTrigger] > 0.5f) held[leftTrigger] = true;
  if (frame_.padAxes[kPadRightTrigger] > 0.5f) held[rightTrigger] = true;

  // ---- edges ----
  // Physics-step code sees this frame's edges, and also the previous frame's when that frame
  // ran with game time going but no physics step (at 60 frames and 50 steps a second, one
  // frame in six has none; a press in it would never reach step code otherwise).
  bool carry = !s.stepRanThisFrame && s.lastFrameDelta > 0;
  s.lastFrameDelta = engine_.time().deltaTime;
  std::vector<bool> prevDown = s.down, prevUp = s.up;
  s.prevHeld = s.held;
  s.held = held;
  for (size_t i = 0; i < held.size(); ++i) {
    s.down[i] = (held[i] && !s.prevHeld[i]) || tapped[i];
    s.up[i] = (!held[i] && s.prevHeld[i]) || tapped[i];
    s.stepDown[i] = s.down[i] || (carry && prevDown[i]);
    s.stepUp[i] = s.up[i] || (carry && prevUp[i]);
  }
  s.stepRanThisFrame = false;

  // ---- axes ----
  for (size_t r = 0; r < map_.bindings.size(); ++r) {
    const InputBinding& b = map_.bindings[r];
    float& value = s.axisValue[r];
    float& raw = s.axisRawValue[r];
    switch (b.source) {
      case InputBinding::Source::PointerX: raw = value = pointerDelta_.x * b.scale; break;
      case InputBinding::Source::PointerY: raw = value = pointerDelta_.y * b.scale; break;
      case InputBinding::Source::Pad: {
        float v = b.padAxis >= 0 && b.padAxis < 6 ? frame_.padAxes[static_cast<size_t>(b.padAxis)] : 0.0f;
        raw = value = std::fabs(v) < b.deadZone ? 0.0f : v * b.scale;
        break;
      }
      case InputBinding::Source::Keys: {
        auto isHeld = [&](const std::string& k) {
          int i = k.empty() ? -1 : keyIndex(k);
          return i >= 0 && s.held[i];
        };
        float target = 0;
        if (isHeld(b.positive) || isHeld(b.altPositive)) target += 1;
        if (isHeld(b.negative) || isHeld(b.altNegative)) target -= 1;
        raw = target;
        if (target != 0) {
          if (b.snap && value * target < 0) value = 0;
          value = moveTowards(value, target, b.riseRate * dt);
        } else {
          value = moveTowards(value, 0.0f, b.fallRate * dt);
        }
        break;
      }
    }
    if (std::fabs(value) < b.deadZone) value = 0;
  }
}

int Input::keyIndexOrWarn(std::string_view name) const {
  int i = keyIndex(name);
  if (i < 0 && warned_.insert("key:" + std::string(name)).second)
    engine_.log().error("Input: unknown key name \"" + std::string(name) + "\"");
  return i;
}

bool Input::edge(int keyIndex, int which) const {
  const State& s = *state_;
  bool step = engine_.time().inPhysicsStep;
  switch (which) {
    case 0: return s.held[keyIndex];
    case 1: return step ? s.stepDown[keyIndex] : s.down[keyIndex];
    default: return step ? s.stepUp[keyIndex] : s.up[keyIndex];
  }
}

bool Input::pointerButton(int button) const { return button >= 0 && button < 3 && edge(mouseKey(button), 0); }
bool Input::pointerButtonDown(int button) const { return button >= 0 && button < 3 && edge(mouseKey(button), 1); }
bool Input::pointerButtonUp(int button) const { return button >= 0 && button < 3 && edge(mouseKey(button), 2); }

bool Input::key(std::string_view name) const {
  int i = keyIndexOrWarn(name);
  return i >= 0 && edge(i, 0);
}
bool Input::keyDown(std::string_view name) const {
  int i = keyIndexOrWarn(name);
  return i >= 0 && edge(i, 1);
}
bool Input::keyUp(std::string_view name) const {
  int i = keyIndexOrWarn(name);
  return i >= 0 && edge(i, 2);
}

float Input::axis(std::string_view name) const {
  float best = 0;
  bool found = false;
  for (size_t r = 0; r < map_.bindings.size(); ++r)
    if (map_.bindings[r].name == name) {
      found = true;
      float v = state_->axisValue[r];
      if (std::fabs(v) > std::fabs(best)) best = v;
    }
  for (const FedAxis& f : fedAxes_)
    if (f.name == name && std::fabs(f.value) > std::fabs(best)) best = f.value;
  if (!found && warned_.insert("axis:" + std::string(name)).second)
    engine_.log().error("Input: no axis or button named \"" + std::string(name) + "\"");
  return best;
}

float Input::axisRaw(std::string_view name) const {
  float best = 0;
  bool found = false;
  for (size_t r = 0; r < map_.bindings.size(); ++r)
    if (map_.bindings[r].name == name) {
      found = true;
      float v = state_->axisRawValue[r];
      if (std::fabs(v) > std::fabs(best)) best = v;
    }
  for (const FedAxis& f : fedAxes_)
    if (f.name == name && std::fabs(f.value) > std::fabs(best)) best = f.value;
  if (!found && warned_.insert("axis:" + std::string(name)).second)
    engine_.log().error("Input: no axis or button named \"" + std::string(name) + "\"");
  return best;
}

namespace {
template <class Fn>
bool anyRowKey(const InputMap& map, std::string_view name, bool& found, Fn&& test) {
  bool any = false;
  for (const InputBinding& b : map.bindings) {
    if (b.name != name) continue;
    found = true;
    for (const std::string* k : {&b.positive, &b.altPositive}) {
      int i = k->empty() ? -1 : keyIndex(*k);
      if (i >= 0 && test(i)) any = true;
    }
  }
  return any;
}
}  // namespace

bool Input::button(std::string_view name) const {
  bool found = false;
  bool r = anyRowKey(map_, name, found, [&](int i) { return edge(i, 0); });
  if (!found && warned_.insert("axis:" + std::string(name)).second)
    engine_.log().error("Input: no axis or button named \"" + std::string(name) + "\"");
  return r;
}
bool Input::buttonDown(std::string_view name) const {
  bool found = false;
  bool r = anyRowKey(map_, name, found, [&](int i) { return edge(i, 1); });
  if (!found && warned_.insert("axis:" + std::string(name)).second)
    engine_.log().error("Input: no axis or button named \"" + std::string(name) + "\"");
  return r;
}
bool Input::buttonUp(std::string_view name) const {
  bool found = false;
  bool r = anyRowKey(map_, name, found, [&](int i) { return edge(i, 2); });
  if (!found && warned_.insert("axis:" + std::string(name)).second)
    engine_.log().error("Input: no axis or button named \"" + std::string(name) + "\"");
  return r;
}

// ---- pointer on objects ------------------------------------------------------------------

namespace {
// Calls `fn` on every component of `obj`, disabled ones included, skipping any that a
// handler removed or destroyed on the way; one that handles pointer events and whose start
// is due starts first.
template <class Fn>
void notifyAll(ObjectRef ref, Fn&& fn) {
  SceneObject* obj = ref.get();
  if (!obj || !obj->activeInHierarchy()) return;
  std::vector<ComponentHandle> list;
  for (const auto& c : obj->components())
    if (!c->isDestroyed()) list.emplace_back(c.get());
  for (ComponentHandle h : list) {
    Component* c = h.get();
    if (c && startIfDue(*c, kNoticePointer)) fn(*c);
  }
}
}  // namespace

void Input::reserveTouchZone(const Rect& screenRect) { nextZones_.push_back(screenRect); }

void Input::feedAxis(std::string_view name, float value) {
  fedAxes_.push_back(FedAxis{std::string(name), value, engine_.time().frameCount});
}

void Input::pressObject(ObjectRef target) {
  notifyAll(target, [](Component& c) { c.onPointerDown(); });
}

void Input::releaseObject(ObjectRef target) {
  notifyAll(target, [](Component& c) { c.onPointerUp(); });
  notifyAll(target, [](Component& c) { c.onPointerClick(); });
}

void Input::sendPointerEvents() {
  if (!queries_) return;
  ObjectRef hit = pointerPresent_ ? queries_->pick(pointer_) : ObjectRef();

  if (!(hit == hovered_)) {
    ObjectRef old = hovered_;
    hovered_ = hit;
    notifyAll(old, [](Component& c) { c.onPointerExit(); });
    notifyAll(hit, [](Component& c) { c.onPointerEnter(); });
  }
  notifyAll(hovered_, [](Component& c) { c.onPointerOver(); });

  // Button 0 only; on a touch screen it is the primary finger. Down comes before up when both
  // happen in one frame.
  const State& s = *state_;
  // The use keys press what the view aims at, without firing the weapon.
  static const int useKey = keyIndex("e"), padUseKey = keyIndex("pad x");
  const bool down = s.down[mouseKey(0)] || s.down[useKey] || s.down[padUseKey];
  const bool up = s.up[mouseKey(0)] || s.up[useKey] || s.up[padUseKey];
  if (down) {
    pressed_ = hovered_;
    notifyAll(pressed_, [](Component& c) { c.onPointerDown(); });
  }
  if (up) {
    ObjectRef was = pressed_;
    pressed_ = {};
    notifyAll(was, [](Component& c) { c.onPointerUp(); });
    if (was && was == hovered_ && !s.pointerCanceled) notifyAll(was, [](Component& c) { c.onPointerClick(); });
  }
}

Input& installInput(Engine& engine) {
  if (Input* existing = engine.module<Input>()) return *existing;
  Input& input = engine.addModule(std::make_unique<Input>(engine));
  input.setSceneQueries(makeCameraAndPhysicsQueries(engine));
  return input;
}

}  // namespace platform
