#pragma once
// The safe cracked by ear. A lock container spawns it; at start it puts itself
// `cameraOffset` metres in front of the main camera, facing it, hides a listening spot on
// its door and starts cracking. The right part of the screen slides the stethoscope over
// the door, the left part turns the dial (the pointer and "Horizontal" stand in when no
// touch of that side is tracked). The audio source's volume is the hearing: full while the
// stethoscope rests still near the spot, nothing away from it. The combination is dialled
// in alternating directions; a click marks each correct number, and turning the wrong way
// for `dialReset` numbers in total throws the progress away. Once all numbers are found the
// unlock sound plays, one second later the container is told, and the lock removes itself.
// An Abort button closes it at any time.
//
// Dial numbers: the pointer shows 100 - N, N = dialTarget / 3.6 rounded half to even, so
// angle 0 shows 100, the numbers count down as the angle grows and 0 sits next to 100.
//
// Touch roles are kept by index in the touch list, as the phone reports them: a touch that
// begins right of 0.6 × screen width is the stethoscope, left of 0.3 × width the dial, the
// band between starts nothing; only an ended touch gives its role up. With two touches down
// the dial reads mirrored (a swipe right turns it left).
//
// The object carries a BoxCollider (the door face the stethoscope slides over; the
// stethoscope and dial must have no colliders of their own) and an AudioSource (every
// sound; loop it for the turning noise). `hotspotObject` should be a direct child, so the
// random spot lands on the box face.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/device/screen_space.h"
#include "platform/gui/gui.h"
#include "platform/render/camera.h"

namespace platform {
class LockContainer;
struct Touch;
}  // namespace platform

namespace game {

class SafeDialLock : public platform::Component {
public:
  static constexpr const char* kTypeName = "SafeDialLock";
  static void reflect(platform::TypeBuilder<SafeDialLock>& t);

  static constexpr const char* kCameraTag = "Suka";  // the object carrying the player's camera
  static constexpr float kDegreesPerNumber = 3.6f;
  static constexpr float kRayLength = 50.0f;          // metres
  static constexpr float kStethoscopeLift = 0.02f;    // metres off the hit point, and pressed in when still
  static constexpr float kFocusRate = 5.0f;           // per second
  static constexpr float kStethoscopeSide = 0.6f;     // touches beginning right of this share of the width
  static constexpr float kDialSide = 0.3f;            // touches beginning left of it
  static constexpr const char* kHelpText =
      "Move the stethoscope (Swipe right side of the screen) while turning the dial (Swipe left side of the "
      "screen) until you find the spot with the highest click sound. Then turn the dial either left or right until "
      "you hear a louder click, then turn the other way until you hear another click, and so on until the sequence "
      "is complete and the safe is unlocked.";

  // ---- settable fields ----
  platform::Ref<platform::Camera> PlayerCamera;  // replaced at start by the camera tagged "Suka"
  platform::ObjectRef stethoscope;
  platform::ObjectRef hotspotObject;
  float focus = 0;            // 0..1, 1 = the stethoscope held still
  platform::ObjectRef dial;   // its local z angle shows the number
  float dialSpeed = 100;      // degrees per second of turning
  float dialTarget = 0;       // degrees, 0..360
  float hotspotRange = 0.05f;    // metres of full hearing...
  float hotspotFalloff = 0.1f;   // ...and of the ring where it fades
  std::vector<int> sequence;     // the combination, numbers 0..100
  int sequenceIndex = 0;         // numbers found so far
  int direction = 1;             // 1: the next number comes by DialLeft, -1: by DialRight
  float dialReset = 20;          // wrong-way tolerance in dial numbers
  float dialResetCount = 0;      // degrees turned the wrong way since the last number or reset
  int lockState = 0;             // 0 not started, 1 cracking, 2 unlocked
  bool randomHotspot = true;
  float cameraOffset = 2;        // metres from the main camera
  std::string requiredTool = "safecracking tools";  // for the tool inventory; unused here
  int requiredToolIndex = 0;
  std::shared_ptr<platform::AudioClip> soundTurn, soundClick, soundReset, soundUnlock;
  std::shared_ptr<platform::GuiSkin> GUISkin;
  platform::Rect abortRect{0, 0, 100, 50};  // GUI pixels, top-left origin
  std::string abortText = "Abort";
  bool touchStethoscope = false;
  int touchStethoscopeIndex = -1;
  bool touchDial = false;
  int touchDialIndex = -1;

  // ---- set by the opening container (not from scene files) ----
  platform::ObjectRef lockParent;  // the container's object
  platform::ObjectRef activator;   // the player it switched off

  void start() override;
  void everyFrame() override;
  void onGuiPass() override;

  // ---- operations ----
  void DialLeft(float multiplier);   // one frame of turning to lower angles, then test the number
  void DialRight(float multiplier);  // one frame to higher angles
  void DialRotate();                 // turning noise on; dial shown at the whole number
  void Reset();                      // one frame of wrong-way turning
  void CheckTouch();                 // assign and release the touch roles
  platform::Routine Unlock();        // once, on success
  void Exit();                       // close the puzzle and remove the lock

  // The number under the pointer for a dial angle in degrees.
  static int numberAt(float angle);
  // Hearing level at `distance` metres from the spot: 1 inside `range`, fading over
  // `falloff` beyond it (as (range + falloff - d) / range, at most 1), 0 outside.
  static float hearingLevel(float distance, float range, float falloff);

  platform::Vec3 hotspotPosition() const { return hotspot_; }

private:
  platform::LockContainer* container() const;
  platform::AudioSource* audio() const { return audio_.get(); }
  // The stethoscope's touch this frame (one touch: that one; two: the one at its index).
  const platform::Touch* stethoscopeTouch() const;
  // The dial's touch this frame, likewise; `mirrored` when two touches are down.
  const platform::Touch* dialTouch(bool& mirrored) const;
  void updateFocus();
  void listen();
  void turn();
  void turnSound();
  // Turns the dial by `degrees` (negative: left), testing every number it passes; turning
  // towards `wrongWay` counts against the tolerance instead.
  void turnBy(float degrees, int wrongWay);
  // `shareOfFrame` of a frame's wrong-way turning.
  void turnWrongWay(float shareOfFrame);
  void testNumber();
  void enablePlayerCamera();
  static void silenceTurning(platform::AudioSource& a);
  float screenWidth() const;

  platform::ObjectRef thisTransform;
  platform::Vec3 hotspot_{0.0f};
  std::string controlsType;
  platform::Ref<platform::AudioSource> audio_;
};

}  // namespace game
