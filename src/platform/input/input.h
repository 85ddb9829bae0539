#pragma once
// Input: touches, the pointer and its buttons, keys by name, and named axes and buttons
// read through one mapping table. Everything is sampled once, at the start of the frame
// (phase 3), from the active source, so a "went down this frame" edge reads the same in
// every physics step, frame call and GUI pass of that frame.
//
// Screen positions are pixels with the origin at the bottom left, y up (the GUI converts
// them to its top-left space).
//
// Pointer on objects: after sampling, a ray from the main camera through the pointer picks
// the nearest collider on the camera's culling mask, trigger volumes included (menu buttons
// are often triggers). The collider's object hears onPointerEnter / Over / Exit / Down /
// Up / Click on all its components, disabled ones included. Only the primary button (0,
// or the primary finger on a touch screen) and the use keys ("e", "pad x") press objects;
// while the cursor is locked the pointer sits at the screen centre, where the view aims. A press ends with the scene it
// began in: the next scene's objects hear neither its release nor a click from it (a menu
// button that loads on press would otherwise hand its release to whatever the new scene
// has under the finger); they react from the next press on.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/device/screen_space.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

class Collider;
class InputRecorder;

// ---- what a source delivers --------------------------------------------------------------

// The state of the devices at one sample. Input hands the source last sample's frame with the
// one-sample fields (pointerMotion, buttonsClicked, keysTapped, canceled fingers) cleared, so
// an event-driven source only writes what changed.
struct InputFrame {
  struct Finger {
    int id = 0;            // stable while the finger stays down
    Vec2 position{0.0f};   // pixels, bottom-left origin
    bool canceled = false; // the system took the finger away (a call, a gesture): ends as Canceled
  };

  int64_t frame = 0;                 // set by Input before sampling: the frame being sampled
  bool mousePresent = false;         // false on a touch screen: the primary finger is the pointer
  Vec2 pointerPosition{0.0f};        // pixels, bottom-left origin (mouse only)
  std::optional<Vec2> pointerMotion; // relative motion since the last sample (a locked cursor)
  std::array<bool, 3> buttonsHeld{};     // mouse buttons 0 left, 1 right, 2 middle
  std::array<bool, 3> buttonsClicked{};  // pressed and released again between two samples
  std::vector<std::string> keysHeld;     // key names (see keyNames())
  std::vector<std::string> keysTapped;   // pressed and released again between two samples
  std::vector<Finger> fingers;           // touching now; a finger that vanished has lifted
  // The first game controller's sticks and triggers, levels like keysHeld (see PadAxis).
  // Its buttons are keys named "pad ..." in keysHeld.
  std::array<float, 6> padAxes{};
};

// The game controller's analogue axes, as indices into InputFrame::padAxes. Sticks are
// -1..1 with y up (pushed away from the player is +1); triggers are 0..1.
enum PadAxis { kPadLeftX = 0, kPadLeftY, kPadRightX, kPadRightY, kPadLeftTrigger, kPadRightTrigger };

// Where input comes from: the scripted source behind `--input FILE`, the window later.
class InputSource {
public:
  virtual ~InputSource() = default;
  // Called once per frame from Input::frameBegin. `time` is unscaled seconds since the
  // engine started (input goes on while the time scale is 0).
  virtual void sample(InputFrame& frame, double time) = 0;
};

// ---- touches -----------------------------------------------------------------------------

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* touchPhaseName(TouchPhase p);

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.0f};       // pixels, bottom-left origin
  Vec2 deltaPosition{0.0f};  // pixels moved since the previous frame; 0 in the Began frame
  int tapCount = 1;          // 2 for the second of two quick taps at one place, and so on
};

// ---- the mapping table -------------------------------------------------------------------

// One row of the mapping table. Several rows may share a name: an axis reads the row with
// the largest magnitude, a button is held when any of its rows is.
struct InputBinding {
  enum class Source {
    Keys,      // negative/positive keys, smoothed toward the target value
    PointerX,  // pointer (or primary finger) movement this frame, pixels times `scale`
    PointerY,
    Pad,       // a game controller axis (`padAxis`), times `scale`; deadZone cuts stick drift
  };
  std::string name;             // "Horizontal", "Fire1"
  Source source = Source::Keys;
  std::string negative, positive;        // key names; a button uses only the positive ones
  std::string altNegative, altPositive;  // "" for none
  float riseRate = 3.0f;   // units per second toward a held direction
  float fallRate = 3.0f;   // units per second back toward 0 when nothing is held
  bool snap = true;        // reversing direction jumps to 0 first
  float scale = 0.1f;      // pointer rows: axis units per pixel
  float deadZone = 0.001f; // values closer to 0 read as 0
  int padAxis = 0;         // Pad rows: a PadAxis
};

struct InputMap {
  std::vector<InputBinding> bindings;
  // "Horizontal", "Vertical" (WASD and arrows), "Mouse X", "Mouse Y", "Fire1" (left button,
  // left ctrl), "Fire2" (right button, left alt), "Fire3" (middle button; not left shift,
  // which the player holds to run),
  // "Jump" (space); from a game controller: "Horizontal"/"Vertical" (left stick), "Look X" /
  // "Look Y" (right stick, -1..1), "Fire1" (right trigger), "Jump" (pad a).
  static InputMap defaults();
  // Rows from JSON: [{"name": "Fire1", "positive": "mouse 0", "altPositive": "left ctrl"}, ...]
  // with "source": "keys" | "pointer x" | "pointer y" | "pad" and the numeric fields above
  // ("padAxis": 0..5 for "pad"). Returns
  // false with `error` naming the row and field at the first problem.
  static bool fromJson(const nlohmann::json& rows, InputMap& out, std::string& error);
};

// Every key name the sources and queries understand: "a".."z", "0".."9", "space", "return",
// "escape" (also a phone's Back button), "menu", "tab", "backspace", "delete", "insert",
// "home", "end", "page up", "page down", "up", "down", "left", "right", "left shift",
// "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "f1".."f12", and
// "mouse 0".."mouse 2" (the pointer buttons, for mapping rows), and the game controller's
// "pad a", "pad b", "pad x", "pad y", "pad back", "pad start", "pad left shoulder",
// "pad right shoulder", "pad left stick", "pad right stick", "pad up", "pad down",
// "pad left", "pad right", and "pad left trigger" / "pad right trigger" (held while that
// trigger is pulled past half way).
const std::vector<std::string>& keyNames();

// ---- the module --------------------------------------------------------------------------

class Input : public Module {
public:
  explicit Input(Engine& engine);
  ~Input() override;

  int order() const override { return -1000; }  // first in every phase
  void frameBegin() override;                    // samples, then sends pointer events
  void beforePhysicsStep() override;
  void sceneUnloading() override;

  // ---- set-up ----
  void setSource(std::unique_ptr<InputSource> source);  // nullptr: nothing is ever pressed
  InputSource* source() const { return source_.get(); }
  // Hears every sampled frame (`--record FILE`); nullptr for none.
  void setRecorder(std::unique_ptr<InputRecorder> recorder);
  InputRecorder* recorder() const { return recorder_.get(); }
  void setMap(InputMap map);
  const InputMap& map() const { return map_; }

  // ---- touches (this frame) ----
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const;  // 0 <= index < touchCount(), oldest finger first
  const std::vector<Touch>& touches() const { return touches_; }
  bool touchSupported() const { return !mousePresent_; }
  // Whether a finger has touched the screen since the engine started (a desktop with a
  // touch screen, a phone): on-screen controls show from then on.
  bool touchSeen() const { return touchSeen_; }

  // ---- pointer ----
  Vec2 pointerPosition() const { return pointer_; }  // pixels, bottom-left origin
  Vec2 pointerDelta() const { return pointerDelta_; } // pixels moved this frame
  // Whether there is a pointer at all: a mouse, or a finger down on a touch screen.
  bool pointerPresent() const { return pointerPresent_; }
  // Buttons 0 (left, or the primary finger), 1 (right), 2 (middle).
  bool pointerButton(int button) const;      // held
  bool pointerButtonDown(int button) const;  // went down this frame
  bool pointerButtonUp(int button) const;    // went up this frame (may share the frame with down)

  // ---- keys by name ----
  bool key(std::string_view name) const;      // held
  bool keyDown(std::string_view name) const;  // went down this frame
  bool keyUp(std::string_view name) const;    // went up this frame

  // ---- the mapping table ----
  float axis(std::string_view name) const;     // smoothed, -1..1 for key rows
  float axisRaw(std::string_view name) const;  // -1, 0 or 1 for key rows, unsmoothed
  bool button(std::string_view name) const;
  bool buttonDown(std::string_view name) const;
  bool buttonUp(std::string_view name) const;

  // ---- cursor (the window applies these) ----
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool on) { cursorVisible_ = on; }
  // A locked cursor is hidden and held in the window (relative mouse mode): the pointer
  // then reports motion only. A lock lasts until released or until the scene unloads, so
  // a menu never inherits a level's capture.
  bool cursorLocked() const { return cursorLocked_; }
  void setCursorLocked(bool on);
  int cursorLockChanges() const { return cursorLockChanges_; }  // requests that changed it, this run

  // ---- on-screen controls (touch_controls.h) ----
  // A finger that goes down inside a reserved zone belongs to that control while it stays
  // down: it never becomes the pointer, so it neither turns the view nor presses objects,
  // and another finger can be the pointer meanwhile. Controls reserve their zone every
  // frame (screen pixels, bottom-left origin); it holds for the next sample.
  void reserveTouchZone(const Rect& screenRect);
  // A control's share of a named axis: axis() and axisRaw() read the larger in size of it
  // and the mapped rows, in this frame and the next (so a reader whose frame call runs
  // before the control's still sees it). Fed again every frame.
  void feedAxis(std::string_view name, float value);

  // ---- game controller ----
  float padAxis(PadAxis a) const { return frame_.padAxes[a]; }  // raw, this frame

  // ---- pointer on objects ----
  // The object the pointer is over this frame, and the one the current press began on.
  ObjectRef hoveredObject() const { return hovered_; }
  ObjectRef pressedObject() const { return pressed_; }
  // A press without the pointer, as a menu's focus gives it (a game controller's confirm):
  // pressObject sends `target` what a tap's going down would, releaseObject what its
  // release on the same object would (up, then click).
  void pressObject(ObjectRef target);
  void releaseObject(ObjectRef target);

  // The camera-and-physics queries pointer events and the script's named targets need.
  // installInput sets makeCameraAndPhysicsQueries; tests may put in their own.
  class SceneQueries {
  public:
    virtual ~SceneQueries() = default;
    // The object whose collider the pointer at `screen` is over, or absent.
    virtual ObjectRef pick(Vec2 screen) = 0;
    // Where `object`'s position shows on screen through the main camera (pixels, bottom-left);
    // empty without a main camera or behind it.
    virtual std::optional<Vec2> screenPointOf(const SceneObject& object) = 0;
  };
  void setSceneQueries(std::unique_ptr<SceneQueries> q) { queries_ = std::move(q); }
  SceneQueries* sceneQueries() const { return queries_.get(); }

private:
  struct Edges;
  class State;
  void sample();
  void sendPointerEvents();
  int keyIndexOrWarn(std::string_view name) const;
  bool edge(int keyIndex, int which) const;

  Engine& engine_;
  std::unique_ptr<InputSource> source_;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<SceneQueries> queries_;
  InputMap map_;
  InputFrame frame_;
  std::unique_ptr<State> state_;

  std::vector<Touch> touches_;
  bool mousePresent_ = false;
  bool touchSeen_ = false;
  bool pointerPresent_ = false;
  Vec2 pointer_{0.0f};
  Vec2 pointerDelta_{0.0f};
  bool cursorVisible_ = true;
  bool cursorLocked_ = false;
  int cursorLockChanges_ = 0;

  ObjectRef hovered_, pressed_;
  std::vector<Rect> reservedZones_, nextZones_;
  struct FedAxis {
    std::string name;
    float value;
    int64_t frame;
  };
  std::vector<FedAxis> fedAxes_;
  mutable std::unordered_set<std::string> warned_;
};

// The main camera's ray through the pointer against the PhysicsWorld module's colliders on
// the camera's culling mask (triggers included, "NoRays" left out); named objects
// are aimed at through the middle of their first enabled collider. Without a main camera or
// a PhysicsWorld nothing is hit.
std::unique_ptr<Input::SceneQueries> makeCameraAndPhysicsQueries(Engine& engine);

// Adds the Input module with the camera-and-physics queries (no source yet: nothing is
// pressed until one is set).
Input& installInput(Engine& engine);

// ---- the input script (`--input FILE`) ---------------------------------------------------
//
// JSON lines: one action per line; blank lines and lines starting with '#' are skipped.
// Every action starts at "t" (unscaled seconds since the engine started; the game time
// while the time scale is 1) or at "frame" (a frame number, the first frame is 1).
// Lengths are "duration" (seconds) or "frames". A press always lasts at least one frame:
// a zero-length tap goes down in one frame and up in the next.
//
// Points are [x, y] in screen pixels (bottom-left origin), {"viewport": [x, y]} in 0..1
// from the bottom left, {"gui": [x, y]} in GUI pixels (top-left origin), or "Name", a scene
// object projected through the main camera when the action starts.
//
//   {"t": 1.0, "action": "tap", "at": "PlayButton"}                 touch down and up
//   {"t": 1.0, "action": "tap", "at": [640, 360], "duration": 0.3}  a held touch
//   {"t": 2.0, "action": "click", "at": {"gui": [60, 30]}, "button": 0}   mouse press
//   {"t": 3.0, "action": "swipe", "from": [100, 300], "to": [600, 300], "duration": 0.5}
//   {"t": 3.0, "action": "drag", "from": [100, 300], "to": [600, 300], "duration": 0.5}
//   {"t": 4.0, "action": "hold", "key": "left shift", "duration": 2}
//   {"t": 4.0, "action": "hold", "button": 1, "duration": 0.5}    mouse button in place
//   {"t": 5.0, "action": "move", "to": [320, 240], "duration": 0.25}  mouse glide (0: jump)
//   {"t": 6.0, "action": "touches", "duration": 1,
//    "fingers": [{"from": [100, 100], "to": [50, 50]}, {"from": [300, 300]}]}
//   {"t": 7.0, "action": "swipe", "from": [200, 200], "to": [260, 200], "duration": 0.2,
//    "stay": 3}                             a thumb pushed onto a stick and held there
//   {"t": 8.0, "action": "hold", "key": "pad start"}                game controller button
//   {"t": 8.0, "action": "stick", "stick": "left", "to": [0, 1], "duration": 2}
//   {"t": 9.0, "action": "stick", "stick": "triggers", "to": [0, 1], "duration": 0.2}
//
// "stick" ("left", "right", or "triggers" with [left, right] in 0..1) holds the game
// controller's stick at `to` for the length, then lets it spring back to the middle.
//
//   {"frame": 40, "action": "swipe", "finger": 0, "frames": 2, "path": [[10, 10], [12, 11], [15, 11]]}
//
// A swipe with "path" (pixels, one point per frame, so "frames" is one less than the points)
// instead of "from" and "to" puts the finger at each point in turn; recordings use it.
//
// "stay" (seconds, "swipe" and "touches") keeps the fingers down, still, at their end
// points for that long after the move is over; without it they lift at once.
// "tap", "swipe" and "touches" are fingers: "finger" picks the id (default: the lowest free
// one) and "cancel": true ends them as Canceled. "click", "drag", "hold" with a button and
// "move" are the mouse; a script with any mouse action runs with a mouse present (its taps are
// then plain touches that move no pointer, and a warning says so), otherwise it behaves like
// a touch screen and the primary finger is the pointer.

struct ScriptPoint {
  enum class Kind { Pixels, Viewport, Gui, Object };
  Kind kind = Kind::Pixels;
  Vec2 value{0.0f};
  std::string object;  // Kind::Object
};

struct InputAction {
  enum class Kind { Tap, Click, Swipe, Drag, Hold, Move, Touches, Stick };
  Kind kind = Kind::Tap;
  int line = 0;            // in the script, for messages
  double time = -1;        // start in seconds, or
  int64_t frame = -1;      // start frame
  double duration = 0;     // seconds, or
  int64_t frames = -1;     // frames
  double stay = 0;         // swipe/touches: seconds held still at the end before lifting
  ScriptPoint from, to;    // tap/click use `to` (the "at" point); move uses `to`
  bool moves = false;      // swipe/drag/touches finger: has a `to`
  int button = 0;          // click, drag, hold with a button
  std::string key;         // hold a key
  int finger = -1;         // -1: the lowest free id
  bool cancel = false;
  struct FingerPath {
    ScriptPoint from, to;
    bool moves = false;
  };
  std::vector<FingerPath> fingers;  // touches
  std::vector<Vec2> path;           // swipe with "path": the finger's pixels in each frame
  int stick = 0;                    // stick: 0 left, 1 right, 2 triggers; the value is to.value
};

// Parses one line; false with `error` ("line 3: ...") when it is not a valid action.
// Blank and comment lines give true and no action.
bool parseInputLine(std::string_view text, int lineNumber, std::optional<InputAction>& action,
                    std::string& error);
// Every line; each bad line adds one message to `errors` and is left out.
std::vector<InputAction> parseInputScript(std::string_view text, std::vector<std::string>& errors);

// A source that plays `actions`. Named targets are resolved through the engine's Input
// module's scene queries when an action starts; an unknown name logs a warning and the
// action is skipped.
std::unique_ptr<InputSource> makeScriptedSource(Engine& engine, std::vector<InputAction> actions);
// Reads and parses FILE; nullptr with `errors` filled ("line 3: ...", or "cannot read the
// file") when it cannot be read or has bad lines. The caller adds the file name.
std::unique_ptr<InputSource> loadInputScript(Engine& engine, const std::string& path,
                                             std::vector<std::string>& errors);

}  // namespace platform
