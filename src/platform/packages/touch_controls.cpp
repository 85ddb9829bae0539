/*
 * Each control follows at most one finger, chosen when it begins inside the zone and kept by id
 * until it ends or disappears. everyFrame() feeds the axes, gathers touches and the mouse into one
 * list, then either follows the captured finger or looks for a new one. Derived controls turn the
 * position into their own state through onFinger() and onRelease().
 */
#include "platform/packages/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/render/text.h"

namespace platform {

namespace {

// The mouse's primary button is reported as this finger id; real fingers are never negative.
constexpr int kMouseFinger = -1;

Vec2 screenSize(Engine& e) {
  if (Device* d = e.module<Device>()) return {float(d->screenWidth()), float(d->screenHeight())};
  return {float(e.config().screenWidth), float(e.config().screenHeight)};
}

}  // namespace

void TouchControl::reflect(TypeBuilder<TouchControl>& t) {
  t.field("tapInterval", &TouchControl::tapInterval);
  t.field("reserveZone", &TouchControl::reserveZone);
  t.state("tapCount", &TouchControl::tapCount_);
  t.state("pressed", &TouchControl::pressed_);
}

ScreenTexture* TouchControl::screenTexture() const { return object().getComponent<ScreenTexture>(); }

Rect TouchControl::pixelInset() const {
  ScreenTexture* t = screenTexture();
  return t ? t->pixelInset : Rect{};
}

void TouchControl::setPixelInset(const Rect& r) {
  if (ScreenTexture* t = screenTexture()) t->pixelInset = r;
}

Rect TouchControl::zone() const {
  Vec2 size = screenSize(engine());
  ScreenTexture* t = screenTexture();
  return t ? t->screenRect(size.x, size.y) : Rect{0, 0, size.x, size.y};
}

void TouchControl::everyFrame() {
  Input* input = engine().module<Input>();
  if (!input) return;
  double now = engine().time().unscaledTime;
  // Reserved anew on each frame call, and only with a picture: without one the zone is the whole
  // screen, so every touch would be withheld from the pointer.
  if (reserveZone && screenTexture()) input->reserveTouchZone(zone());
  feed(*input);

  // The fingers of this frame, the mouse's primary button as one more.
  struct Finger {
    int id;
    Vec2 at;
    bool began, ended;
  };
  std::vector<Finger> fingers;
  for (const Touch& t : input->touches())
    fingers.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began,
                       t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled});
  // The button-up frame is included so that a mouse release arrives as an ended finger. On touch
  // hardware the mouse is left out.
  if (!input->touchSupported() && (input->pointerButton(0) || input->pointerButtonUp(0)))
    fingers.push_back({kMouseFinger, input->pointerPosition(), input->pointerButtonDown(0),
                       !input->pointerButton(0)});

  if (pressed_) {
    auto it = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == fingerId_; });
    // A captured finger missing from the list counts as lifted, so a lost touch cannot leave the
    // control pressed.
    if (it == fingers.end() || it->ended) {
      release(now);
    } else {
      finger_ = it->at;
      onFinger(finger_);
    }
    return;
  }

  Rect z = zone();
  for (const Finger& f : fingers) {
    // Only a finger that begins this frame can be captured; one sliding in from outside is
    // ignored.
    if (!f.began || !z.contains(f.at)) continue;
    pressed_ = true;
    fingerId_ = f.id;
    finger_ = f.at;
    // With tapInterval 0.3, a first tap released at 10.0 and a press at 10.2 gives tapCount 2; a
    // press at 10.4 starts again at 1.
    bool nextOfRun = lastTapCount_ > 0 && now - lastRelease_ <= tapInterval;
    tapCount_ = nextOfRun ? lastTapCount_ + 1 : 1;
    lastTapCount_ = tapCount_;
    // A click that went down and up between two samples stays pressed for this frame and
    // is let go in the next, when its finger is gone.
    onFinger(finger_);
    return;
  }
}

// lastTapCount_ is kept here while tapCount_ drops to 0, because the next press needs it to
// continue the run.
void TouchControl::release(double now) {
  pressed_ = false;
  tapCount_ = 0;
  lastRelease_ = now;
  onRelease();
}

void TouchControl::onEnable() {
  if (ScreenTexture* t = screenTexture()) t->setEnabled(true);
}

void TouchControl::onDisable() {
  // Released by hand so that onRelease() still resets derived state, such as a stick's position,
  // when the control is switched off mid-press.
  if (pressed_) release(engine().time().unscaledTime);
  if (ScreenTexture* t = screenTexture()) t->setEnabled(false);
}

void TouchPad::reflect(TypeBuilder<TouchPad>& t) { t.base<TouchControl>(); }

void TouchStick::reflect(TypeBuilder<TouchStick>& t) {
  t.base<TouchControl>();
  t.field("deadZone", &TouchStick::deadZone);
  t.field("axisX", &TouchStick::axisX);
  t.field("axisY", &TouchStick::axisY);
  t.state("position", &TouchStick::position_);
}

void TouchStick::feed(Input& input) {
  if (!axisX.empty()) input.feedAxis(axisX, position_.x);
  if (!axisY.empty()) input.feedAxis(axisY, position_.y);
}

void TouchStick::onFinger(Vec2 screen) {
  Rect z = zone();
  Vec2 half = z.size() * 0.5f;
  Vec2 offset = screen - z.center();
  // Capping below 1 keeps the divisor 1 - dz above zero.
  float dz = std::clamp(deadZone, 0.0f, 0.999f);
  auto axis = [dz](float d, float h) {
    // A zone without width or height reads 0 on that axis instead of dividing by zero.
    float v = h > 0 ? std::clamp(d / h, -1.0f, 1.0f) : 0.0f;
    float m = std::fabs(v);
    if (m <= dz) return 0.0f;
    // With dead zone 0.1, a deflection of -0.55 becomes -(0.55 - 0.1) / 0.9 = -0.5, so the output
    // leaves zero without a jump.
    return std::copysign((m - dz) / (1.0f - dz), v);
  };
  position_ = {axis(offset.x, half.x), axis(offset.y, half.y)};
}

COGMARCH_REGISTER(platform::TouchControl)
COGMARCH_REGISTER(platform::TouchPad)
COGMARCH_REGISTER(platform::TouchStick)

}  // namespace platform
