#pragma once
// The on-screen touch controls: touch pads and touch sticks, driven by Input's touches.
//
// A control's zone is the picture of the ScreenTexture on its own object (that texture's
// pixel inset, placed at the object's viewport position); a control without one covers the
// whole screen. A finger that begins inside the zone is captured until it lifts, wherever it
// moves. With a mouse present the primary button counts as one more finger.
//
// On and off is the component's enabled flag: switching a control off releases its finger,
// zeroes what it reports and hides its picture; switching it on shows the picture again.
//
//   for (TouchPad* pad : engine().findComponents<TouchPad>()) ...
//   if (pads[0]->tapCount() >= 1) ...                 // pressed
//   Vec2 walk = joystickLeft->position();             // -1..1 on each axis
//
// Controls read Input in their frame call, so a reader whose frame call runs earlier in
// the same frame sees the previous frame's state.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/device/screen_space.h"

namespace platform {

class Input;
class ScreenTexture;

// The shared part: zone, finger capture and tap counting. Field "tapInterval"; state
// "tapCount", "pressed".
class TouchControl : public Component {
public:
  static constexpr const char* kTypeName = "TouchControl";
  static void reflect(TypeBuilder<TouchControl>& t);

  // Seconds between a release and the next press in the zone for the press to count as
  // the next tap of a run (a double tap, ...). Unscaled time: it goes on while paused.
  float tapInterval = 0.3f;
  // The zone's fingers are the control's alone: they never become the pointer, so a thumb
  // on a walking stick does not turn the view while another finger drags it (Input).
  bool reserveZone = false;

  // 0 or less while released; while pressed, 1 for a single tap, 2 for the second of a
  // double tap, and so on.
  int tapCount() const { return tapCount_; }
  bool isPressed() const { return pressed_; }
  // Screen pixels (bottom-left origin) of the finger while pressed.
  Vec2 fingerPosition() const { return finger_; }

  // The picture the zone comes from, or nullptr (then the zone is the whole screen).
  ScreenTexture* screenTexture() const;
  // The picture's pixel inset (x, y offset from the object's viewport position; width and
  // height), screen pixels. Reads zero without a picture; setting one without a picture
  // does nothing.
  Rect pixelInset() const;
  void setPixelInset(const Rect& r);
  // The zone in screen pixels (bottom-left origin).
  Rect zone() const;

  void everyFrame() override;
  void onEnable() override;
  void onDisable() override;

protected:
  TouchControl() = default;
  // Hooks for members: the captured finger is at `screen` this frame / was let go.
  virtual void onFinger(Vec2 screen) {}
  virtual void onRelease() {}
  // Hands what the control reports to Input's named axes, every frame (before this
  // frame's finger is read: one frame behind it).
  virtual void feed(Input&) {}

private:
  void release(double now);
  int fingerId_ = 0;
  bool pressed_ = false;
  int tapCount_ = 0;       // 0 while released
  int lastTapCount_ = 0;   // of the last press, for the next tap of a run
  double lastRelease_ = -1e9;
  Vec2 finger_{0.0f};
};

// A button-like zone.
class TouchPad : public TouchControl {
public:
  static constexpr const char* kTypeName = "TouchPad";
  static void reflect(TypeBuilder<TouchPad>& t);
};

// A thumb stick: the finger's offset from the zone's centre, over half the zone's size,
// each axis clamped to -1..1, with a dead zone. Fields "deadZone"; state "position".
class TouchStick : public TouchControl {
public:
  static constexpr const char* kTypeName = "TouchStick";
  static void reflect(TypeBuilder<TouchStick>& t);

  // 0..1 of full deflection on each axis that still reads 0; beyond it the axis rises
  // from 0 to 1 over the rest of the way, so full deflection still reads 1.
  float deadZone = 0.1f;
  // Named axes the stick's x and y also drive (Input::feedAxis), e.g. "Horizontal" and
  // "Vertical" for walking; empty: none.
  std::string axisX, axisY;

  Vec2 position() const { return position_; }  // -1..1 on each axis; (0, 0) released or off

protected:
  void onFinger(Vec2 screen) override;
  void onRelease() override { position_ = Vec2(0.0f); }
  void feed(Input& input) override;

private:
  Vec2 position_{0.0f};
};

}  // namespace platform
