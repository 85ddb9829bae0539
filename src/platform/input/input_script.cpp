// The input script behind `--input FILE`: a parser for its JSON lines and a source that
// plays the actions against the frame clock. The format is described in input.h.

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/object.h"
#include "platform/device/device.h"
#include "platform/input/input.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// Carries a parse failure from any depth of parseAction() up to parseInputLine(), which catches it
// and puts the line number in front; callers of that function see a string instead of this type.
struct LineError {
  std::string text;
};

[[noreturn]] void fail(std::string text) { throw LineError{std::move(text)}; }

// Integers pass as well as fractions, since both count as numbers in the JSON library. The quotes
// around the field name are added here, while pair() expects a finished phrase.
double number(const Json& v, const char* field) {
  if (!v.is_number()) fail(std::string("\"") + field + "\" must be a number");
  return v.get<double>();
}

Vec2 pair(const Json& v, const std::string& what) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    fail(what + " must be [x, y] with two numbers");
  return Vec2(v[0].get<float>(), v[1].get<float>());
}

// Works out the kind of point from the JSON type alone and stores it unresolved. Object names and
// viewport or gui points become pixels in resolve(), when the action starts, because the scene and
// the screen size are not consulted while parsing.
ScriptPoint point(const Json& v, const char* field) {
  ScriptPoint p;
  std::string what = std::string("\"") + field + "\"";
  if (v.is_string()) {
    p.kind = ScriptPoint::Kind::Object;
    p.object = v.get<std::string>();
    if (p.object.empty()) fail(what + " names no object");
  } else if (v.is_array()) {
    p.kind = ScriptPoint::Kind::Pixels;
    p.value = pair(v, what);
  } else if (v.is_object() && v.size() == 1 && (v.contains("viewport") || v.contains("gui"))) {
    // The object has exactly one key here, so begin() below is the entry that was just tested for.
    bool viewport = v.contains("viewport");
    p.kind = viewport ? ScriptPoint::Kind::Viewport : ScriptPoint::Kind::Gui;
    p.value = pair(v.begin().value(), what + (viewport ? " viewport point" : " gui point"));
  } else {
    fail(what + " must be [x, y], {\"viewport\": [x, y]}, {\"gui\": [x, y]} or an object name");
  }
  return p;
}

InputAction parseAction(const Json& j) {
  if (!j.is_object()) fail("an action must be a JSON object");
  if (!j.contains("action") || !j["action"].is_string()) fail("missing \"action\"");
  static const std::vector<std::pair<std::string, InputAction::Kind>> kinds = {
      {"tap", InputAction::Kind::Tap},   {"click", InputAction::Kind::Click}, {"swipe", InputAction::Kind::Swipe},
      {"drag", InputAction::Kind::Drag}, {"hold", InputAction::Kind::Hold},   {"move", InputAction::Kind::Move},
      {"touches", InputAction::Kind::Touches}, {"stick", InputAction::Kind::Stick}};
  std::string name = j["action"].get<std::string>();
  auto k = std::find_if(kinds.begin(), kinds.end(), [&](const auto& p) { return p.first == name; });
  if (k == kinds.end()) fail("unknown action \"" + name + "\"");
  InputAction a;
  a.kind = k->second;

  // Which fields each action takes; anything else is a typo worth reporting.
  static const std::map<InputAction::Kind, std::set<std::string>> allowed = {
      {InputAction::Kind::Tap, {"at", "finger", "cancel"}},
      {InputAction::Kind::Click, {"at", "button"}},
      {InputAction::Kind::Swipe, {"from", "to", "path", "finger", "cancel", "stay"}},
      {InputAction::Kind::Drag, {"from", "to", "button"}},
      {InputAction::Kind::Hold, {"key", "button"}},
      {InputAction::Kind::Move, {"to"}},
      {InputAction::Kind::Touches, {"fingers", "cancel", "stay"}},
      {InputAction::Kind::Stick, {"stick", "to"}},
  };
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& f = it.key();
    // Timing fields are accepted for every kind, so they are left out of the table above. A kind
    // added to `kinds` needs a row in `allowed` too, or at() throws something parseInputLine()
    // does not catch.
    if (f == "action" || f == "t" || f == "frame" || f == "duration" || f == "frames") continue;
    if (!allowed.at(a.kind).count(f)) fail("\"" + name + "\" takes no field \"" + f + "\"");
  }

  // When it starts and how long it lasts.
  bool hasT = j.contains("t"), hasFrame = j.contains("frame");
  // The two flags are equal when both fields are given and when neither is, so one test rejects
  // both cases.
  if (hasT == hasFrame) fail("needs exactly one of \"t\" (seconds) and \"frame\"");
  if (hasT) {
    a.time = number(j["t"], "t");
    if (a.time < 0) fail("\"t\" must not be negative");
  } else {
    // Only JSON integers pass: 2 is accepted and 2.0 is not. The type is tested before the value
    // is read, here and in the checks below.
    if (!j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 1) fail("\"frame\" must be a whole number from 1");
    a.frame = j["frame"].get<int64_t>();
  }
  // progress() looks at the frame count first and would ignore a duration given beside it, so the
  // pair is rejected.
  if (j.contains("duration") && j.contains("frames")) fail("give \"duration\" or \"frames\", not both");
  if (j.contains("duration")) {
    a.duration = number(j["duration"], "duration");
    if (a.duration < 0) fail("\"duration\" must not be negative");
  }
  if (j.contains("frames")) {
    if (!j["frames"].is_number_integer() || j["frames"].get<int64_t>() < 0) fail("\"frames\" must be a whole number from 0");
    a.frames = j["frames"].get<int64_t>();
  }
  bool hasLength = j.contains("duration") || j.contains("frames");

  // The presence test has to come first, because indexing a const JSON object with a missing key
  // is undefined. The returned reference points into `j` and is good only while parsing.
  auto required = [&](const char* f) -> const Json& {
    if (!j.contains(f)) fail("\"" + name + "\" needs \"" + f + "\"");
    return j[f];
  };
  // Expects "button" to be present, so each caller checks for it first. The range matters because
  // sample() uses the number as an index into buttonsHeld.
  auto buttonField = [&]() {
    const Json& b = j["button"];
    if (!b.is_number_integer() || b.get<int>() < 0 || b.get<int>() > 2) fail("\"button\" must be 0, 1 or 2");
    a.button = b.get<int>();
  };
  if (j.contains("finger")) {
    if (!j["finger"].is_number_integer() || j["finger"].get<int>() < 0) fail("\"finger\" must be a whole number from 0");
    a.finger = j["finger"].get<int>();
  }
  if (j.contains("stay")) {
    a.stay = number(j["stay"], "stay");
    if (a.stay < 0) fail("\"stay\" must not be negative");
  }
  if (j.contains("cancel")) {
    if (!j["cancel"].is_boolean()) fail("\"cancel\" must be true or false");
    a.cancel = j["cancel"].get<bool>();
  }

  switch (a.kind) {
    case InputAction::Kind::Tap:
    case InputAction::Kind::Click:
      // Both ends are the same point, so the interpolation in sample() stays in one place however
      // long the press lasts.
      a.to = a.from = point(required("at"), "at");
      // Only a click can get here with a button; the field table has already refused one on a tap.
      if (j.contains("button")) buttonField();
      break;
    case InputAction::Kind::Swipe:
      if (j.contains("path")) {
        if (j.contains("from") || j.contains("to")) fail("\"swipe\" takes \"path\" or \"from\" and \"to\", not both");
        const Json& path = j["path"];
        if (!path.is_array() || path.empty()) fail("\"path\" must be a list of [x, y] points");
        for (const Json& pt : path) a.path.push_back(pair(pt, "each point of \"path\""));
        // The first point belongs to the starting frame, so three points need "frames" 2: points
        // 0, 1 and 2 show at the start frame, one later and two later, and progress() reaches 1
        // just as the last one shows.
        if (a.frames < 0 || a.frames + 1 != static_cast<int64_t>(a.path.size()))
          fail("a \"swipe\" with \"path\" needs \"frames\" one less than its points");
        // The ends are filled in so that start() can resolve this action like any other; sample()
        // then takes the positions in between from the path.
        a.from = ScriptPoint{ScriptPoint::Kind::Pixels, a.path.front(), {}};
        a.to = ScriptPoint{ScriptPoint::Kind::Pixels, a.path.back(), {}};
        a.moves = true;
        break;
      }
      // A swipe without a path is read like a drag: two end points and a length.
      [[fallthrough]];
    case InputAction::Kind::Drag:
      a.from = point(required("from"), "from");
      a.to = point(required("to"), "to");
      a.moves = true;
      if (!hasLength) fail("\"" + name + "\" needs a \"duration\" or \"frames\"");
      if (j.contains("button")) buttonField();
      break;
    case InputAction::Kind::Hold:
      // Later code tells a key hold from a button hold by whether a.key is empty, so exactly one
      // of the two must be given.
      if (j.contains("key") == j.contains("button")) fail("\"hold\" needs exactly one of \"key\" and \"button\"");
      if (j.contains("key")) {
        const Json& key = j["key"];
        const auto& names = keyNames();
        if (!key.is_string() || std::find(names.begin(), names.end(), key.get<std::string>()) == names.end())
          fail("\"key\": " + (key.is_string() ? "unknown key name \"" + key.get<std::string>() + "\"" : std::string("must be a key name")));
        a.key = key.get<std::string>();
      } else {
        buttonField();
      }
      break;
    case InputAction::Kind::Move:
      // There is no "from": start() begins the move at the pointer's position at that moment.
      a.to = point(required("to"), "to");
      a.moves = true;
      break;
    case InputAction::Kind::Touches: {
      const Json& fs = required("fingers");
      if (!fs.is_array() || fs.empty()) fail("\"fingers\" must be a list of {\"from\": ..., \"to\": ...}");
      for (const Json& f : fs) {
        if (!f.is_object() || !f.contains("from")) fail("each finger needs \"from\"");
        for (auto it = f.begin(); it != f.end(); ++it)
          if (it.key() != "from" && it.key() != "to") fail("a finger takes no field \"" + it.key() + "\"");
        InputAction::FingerPath p;
        p.from = point(f["from"], "from");
        p.moves = f.contains("to");
        // A finger without "to" rests at its starting point while the others move.
        p.to = p.moves ? point(f["to"], "to") : p.from;
        a.fingers.push_back(std::move(p));
      }
      break;
    }
    case InputAction::Kind::Stick: {
      const Json& which = required("stick");
      static const std::vector<std::string> sticks = {"left", "right", "triggers"};
      auto it = which.is_string() ? std::find(sticks.begin(), sticks.end(), which.get<std::string>()) : sticks.end();
      if (it == sticks.end()) fail("\"stick\" must be \"left\", \"right\" or \"triggers\"");
      // The position in the list is the stored number (0 left, 1 right, 2 triggers), and sample()
      // picks the pad axes by it, so the order of the names matters.
      a.stick = static_cast<int>(it - sticks.begin());
      const Json& to = required("to");
      if (!to.is_array() || to.size() != 2 || !to[0].is_number() || !to[1].is_number())
        fail("\"to\" must be [x, y] (a stick) or [left, right] (the triggers)");
      float lo = a.stick == 2 ? 0.0f : -1.0f;
      Vec2 v(to[0].get<float>(), to[1].get<float>());
      if (v.x < lo || v.x > 1 || v.y < lo || v.y > 1)
        fail(a.stick == 2 ? "triggers go from 0 to 1" : "a stick goes from -1 to 1 on each axis");
      // The axis values travel as a pixel point because resolve() hands those back unchanged;
      // sample() reads them out again as two axes.
      a.to = a.from = ScriptPoint{ScriptPoint::Kind::Pixels, v, {}};
      break;
    }
  }
  return a;
}

// An empty key on a hold means a mouse button. Touches, sticks and key holds do not count as mouse
// use.
bool isMouseAction(const InputAction& a) {
  switch (a.kind) {
    case InputAction::Kind::Click:
    case InputAction::Kind::Drag:
    case InputAction::Kind::Move: return true;
    case InputAction::Kind::Hold: return a.key.empty();
    default: return false;
  }
}

// ---- the player --------------------------------------------------------------------------

class ScriptedSource : public InputSource {
public:
  // The vector is moved into actions_ first, and everything below reads the member. Mouse presence
  // is decided from the whole script, so it is the same from the first frame on, even if the first
  // click comes much later.
  ScriptedSource(Engine& engine, std::vector<InputAction> actions) : engine_(engine), actions_(std::move(actions)) {
    started_.assign(actions_.size(), false);
    mouse_ = std::any_of(actions_.begin(), actions_.end(), isMouseAction);
    auto finger = std::find_if(actions_.begin(), actions_.end(), [](const InputAction& a) {
      return a.kind == InputAction::Kind::Tap || a.kind == InputAction::Kind::Swipe || a.kind == InputAction::Kind::Touches;
    });
    if (mouse_ && finger != actions_.end())
      engine_.log().warning("input script line " + std::to_string(finger->line) +
                            ": touches in a script with mouse actions do not move the pointer or press objects "
                            "(a mouse is present)");
  }

  // Builds one frame in three steps: start what is due, advance each running action and write its
  // state into the frame, then drop what has ended. A release is never written for keys and
  // buttons; they are simply missing from the next frame.
  void sample(InputFrame& frame, double time) override {
    // Start what is due, in script order.
    for (size_t i = 0; i < actions_.size(); ++i) {
      if (started_[i]) continue;
      const InputAction& a = actions_[i];
      bool due = a.frame >= 0 ? frame.frame >= a.frame : time >= a.time;
      if (!due) continue;
      // Marked before start() runs, so an action whose object cannot be found is skipped once
      // instead of being tried again every frame.
      started_[i] = true;
      // Moves due in the same sample all begin at the pointer position left by the previous one,
      // since pointer_ changes only in the loop below.
      start(a, frame.frame, time);
    }

    frame.mousePresent = mouse_;
    // Held state is rebuilt from the running actions each time, so whatever the frame held before
    // must be cleared.
    frame.buttonsHeld = {};
    frame.keysHeld.clear();
    frame.fingers.clear();
    frame.padAxes = {};

    // Actions are applied in the order they started; when two set the pointer or the same stick,
    // the later one wins.
    for (Running& r : running_) {
      const InputAction& a = *r.action;
      // The press ends at the first sample after it reached its end (so a zero-length tap is
      // down for exactly one frame, and a swipe is seen at its end point before lifting),
      // or once it has stayed there as long as the action asks.
      if (r.samples > 0 && r.reachedEnd && time >= r.endTime + a.stay) {
        // Only marked here and erased after the loop, because erasing now would invalidate the
        // iteration.
        r.finished = true;
        // A cancelled touch is listed one last time, at its last position and with the flag set;
        // an ordinary lift just leaves the finger out.
        if (a.cancel)
          for (size_t f = 0; f < r.fingerIds.size(); ++f)
            frame.fingers.push_back(InputFrame::Finger{r.fingerIds[f], r.last[f], true});
        continue;
      }
      // A finger or pointer lands where the move begins, however late the frame that starts
      // it: at a lower frame rate the first stretch of a swipe would otherwise be lost (the
      // landing frame moves nothing), and a look swipe and its way back would not cancel.
      const bool landing = r.samples == 0 && !r.fingerIds.empty() && a.frames < 0 && a.duration > 0;
      float p = landing ? 0.0f : progress(r, frame.frame, time);
      // Must run before reachedEnd is updated, so that the time is taken only once, at the first
      // sample at the end. "stay" counts from that sample, not from the scheduled end.
      if (!r.reachedEnd && p >= 1.0f) r.endTime = time;
      r.reachedEnd = p >= 1.0f;
      ++r.samples;
      for (size_t f = 0; f < r.from.size(); ++f) r.last[f] = r.from[f] + (r.to[f] - r.from[f]) * p;
      // Recorded positions replace the interpolated one. With three points from frame 10, frame 11
      // gives point 1, and frame 14, during a stay, is clamped to point 2.
      if (!a.path.empty())
        r.last[0] = a.path[static_cast<size_t>(std::clamp<int64_t>(frame.frame - r.startFrame, 0, int64_t(a.path.size()) - 1))];
      switch (a.kind) {
        case InputAction::Kind::Tap:
        case InputAction::Kind::Swipe:
        case InputAction::Kind::Touches:
          for (size_t f = 0; f < r.fingerIds.size(); ++f) frame.fingers.push_back(InputFrame::Finger{r.fingerIds[f], r.last[f], false});
          break;
        case InputAction::Kind::Click:
        case InputAction::Kind::Drag:
          // Kept in the member, so the pointer remains where the click or drag left it after the
          // button is released.
          pointer_ = r.last[0];
          frame.buttonsHeld[a.button] = true;
          break;
        case InputAction::Kind::Move: pointer_ = r.last[0]; break;
        case InputAction::Kind::Hold:
          if (a.key.empty()) frame.buttonsHeld[a.button] = true;
          else frame.keysHeld.push_back(a.key);
          break;
        case InputAction::Kind::Stick: {
          // The second value goes into the slot right after the first, so the two axes of each
          // stick, and the two triggers, must have neighbouring indices.
          const size_t first = a.stick == 0 ? kPadLeftX : a.stick == 1 ? kPadRightX : kPadLeftTrigger;
          frame.padAxes[first] = r.last[0].x;
          frame.padAxes[first + 1] = r.last[0].y;
          break;
        }
      }
    }
    std::erase_if(running_, [](const Running& r) { return r.finished; });
    frame.pointerPosition = pointer_;
  }

private:
  // One action in progress. `from`, `to` and `last` have one entry per path; `fingerIds` matches
  // them for touch actions and is empty for the rest. `action` points into actions_, which must
  // not change once playing has begun.
  struct Running {
    const InputAction* action = nullptr;
    double startTime = 0;
    int64_t startFrame = 0;
    int samples = 0;
    bool reachedEnd = false;
    double endTime = 0;  // when the move reached its end
    bool finished = false;
    std::vector<Vec2> from, to, last;
    std::vector<int> fingerIds;
  };

  // How far along the action is, from 0 to 1. A count of 4 frames from frame 10 gives 0.5 at frame
  // 12 and 1 at frame 14. Zero lengths return 1 at once, which also avoids dividing by zero.
  float progress(const Running& r, int64_t frame, double time) const {
    const InputAction& a = *r.action;
    if (a.frames >= 0) return a.frames == 0 ? 1.0f : std::clamp(float(frame - r.startFrame) / float(a.frames), 0.0f, 1.0f);
    if (a.duration <= 0) return 1.0f;
    return std::clamp(float((time - r.startTime) / a.duration), 0.0f, 1.0f);
  }

  Vec2 screenSize() const {
    if (Device* d = engine_.module<Device>()) return Vec2(d->screenWidth(), d->screenHeight());
    return Vec2(engine_.config().screenWidth, engine_.config().screenHeight);
  }

  // Turns a script point into screen pixels, once, when the action starts: an object that moves
  // afterwards is not followed. An empty result makes start() drop the action.
  std::optional<Vec2> resolve(const ScriptPoint& p, const InputAction& a) {
    switch (p.kind) {
      case ScriptPoint::Kind::Pixels: return p.value;
      // On a 1280 by 720 screen, the viewport point (0.5, 0.5) becomes (640, 360).
      case ScriptPoint::Kind::Viewport: return p.value * screenSize();
      case ScriptPoint::Kind::Gui: return guiToScreenPoint(p.value, screenSize().y);
      case ScriptPoint::Kind::Object: {
        SceneObject* obj = engine_.find(p.object);
        Input* input = engine_.module<Input>();
        std::optional<Vec2> at;
        if (obj && input && input->sceneQueries()) at = input->sceneQueries()->screenPointOf(*obj);
        // A point beside the screen is one no player could touch: the script has lost its way.
        const Vec2 screen = screenSize();
        // Points exactly on the border still count as on the screen.
        const bool onScreen = at && at->x >= 0 && at->y >= 0 && at->x <= screen.x && at->y <= screen.y;
        if (!onScreen)
          engine_.log().warning("input script line " + std::to_string(a.line) + ": " +
                                (!obj ? "no active object named \"" + p.object + "\""
                                 : at ? "\"" + p.object + "\" is off the screen, at (" + std::to_string(int(at->x)) + ", " +
                                            std::to_string(int(at->y)) + ")"
                                      : "\"" + p.object + "\" is not in front of the main camera") +
                                "; the action is skipped");
        return onScreen ? at : std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Returns the lowest id that no running action holds. `alsoTaken` covers the action being
  // started, which is not in running_ yet: with finger 0 down, two new fingers get 1 and 2.
  // Actions ending in this sample still hold their ids, because starting comes first.
  int freeFinger(const std::vector<int>& alsoTaken) const {
    for (int id = 0;; ++id) {
      bool used = std::find(alsoTaken.begin(), alsoTaken.end(), id) != alsoTaken.end();
      for (const Running& r : running_)
        if (std::find(r.fingerIds.begin(), r.fingerIds.end(), id) != r.fingerIds.end()) used = true;
      if (!used) return id;
    }
  }

  void start(const InputAction& a, int64_t frame, double time) {
    Running r;
    r.action = &a;
    // Lengths run from the scheduled start, so a press lasts as written even when the frame
    // that starts it comes a little late.
    r.startTime = a.time >= 0 ? a.time : time;
    r.startFrame = a.frame >= 0 ? a.frame : frame;
    struct Path {
      ScriptPoint from, to;
      bool moves;
    };
    const ScriptPoint here{ScriptPoint::Kind::Pixels, pointer_, {}};
    std::vector<Path> paths;
    switch (a.kind) {
      case InputAction::Kind::Touches:
        for (const auto& f : a.fingers) paths.push_back({f.from, f.to, f.moves});
        break;
      // A hold has no position of its own; the current pointer serves as a path that always
      // resolves.
      case InputAction::Kind::Hold: paths.push_back({here, here, false}); break;
      case InputAction::Kind::Move: paths.push_back({here, a.to, true}); break;
      default: paths.push_back({a.from, a.to, a.moves}); break;
    }
    for (const Path& path : paths) {
      auto f = resolve(path.from, a);
      // Leaves before anything is added to running_, so one unresolved finger drops the whole
      // gesture and no partial one is played.
      if (!f) return;
      // A point that does not move is resolved once, so a missing object is not looked up or
      // reported twice.
      auto t = path.moves ? resolve(path.to, a) : f;
      if (!t) return;
      r.from.push_back(*f);
      r.to.push_back(*t);
    }
    // Gives `last` its size, which sample() relies on when it writes by index.
    r.last = r.from;
    if (a.kind == InputAction::Kind::Tap || a.kind == InputAction::Kind::Swipe || a.kind == InputAction::Kind::Touches)
      for (size_t f = 0; f < r.from.size(); ++f)
        r.fingerIds.push_back((a.finger >= 0 && f == 0) ? a.finger : freeFinger(r.fingerIds));
    running_.push_back(std::move(r));
  }

  // Held by reference, so the engine must outlive this source.
  Engine& engine_;
  std::vector<InputAction> actions_;
  std::vector<bool> started_;
  std::vector<Running> running_;
  bool mouse_ = false;
  // Reported as (0, 0) until a mouse action moves it.
  Vec2 pointer_{0.0f};
};

}  // namespace

// Three outcomes: true with an action, true with none for a blank or "#" line, and false with
// `error` set. Callers must therefore test the action as well as the result.
bool parseInputLine(std::string_view text, int lineNumber, std::optional<InputAction>& action, std::string& error) {
  action.reset();
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos || text[first] == '#') return true;
  // With exceptions off, bad JSON comes back as a discarded value, which is tested below.
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  std::string prefix = "line " + std::to_string(lineNumber) + ": ";
  if (j.is_discarded()) {
    error = prefix + "not valid JSON";
    return false;
  }
  try {
    InputAction a = parseAction(j);
    // Kept for the warnings given while playing, which name the script line.
    a.line = lineNumber;
    action = std::move(a);
    return true;
  } catch (const LineError& e) {
    error = prefix + e.text;
    return false;
  }
}

// Goes on after a bad line, so one pass reports every faulty line; the good actions are returned
// all the same, and the caller decides what errors mean.
std::vector<InputAction> parseInputScript(std::string_view text, std::vector<std::string>& errors) {
  std::vector<InputAction> out;
  int line = 0;
  size_t pos = 0;
  // The comparison includes the end, so text ending in a newline yields one more, empty line,
  // which is skipped. The last line sets `pos` past the size, which ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ++line;
    std::optional<InputAction> a;
    std::string err;
    if (!parseInputLine(text.substr(pos, end - pos), line, a, err)) errors.push_back(err);
    else if (a) out.push_back(std::move(*a));
    pos = end + 1;
  }
  return out;
}

std::unique_ptr<InputSource> makeScriptedSource(Engine& engine, std::vector<InputAction> actions) {
  return std::make_unique<ScriptedSource>(engine, std::move(actions));
}

std::unique_ptr<InputSource> loadInputScript(Engine& engine, const std::string& path, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back("cannot read the file");
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The caller's list may already hold errors, so only growth counts as a failure of this file.
  size_t before = errors.size();
  std::vector<InputAction> actions = parseInputScript(ss.str(), errors);
  // A single bad line rejects the whole script, so a run never plays only part of it.
  if (errors.size() > before) return nullptr;
  return makeScriptedSource(engine, std::move(actions));
}

}  // namespace platform
