#pragma once
// The bomb defused by cutting wires, seen through its own camera. At start it switches the
// player off and deals the wires afresh: shuffled, the first `winWiresCount` become
// "winWire", the next `failWiresCount` "failWire", the next `timerWiresCount`
// "timerWire", each role with one colour of the shuffled `wireColors`. A countdown runs on
// the display; in its last ten seconds the beeper flashes and beeps ever faster. Pointing
// at a wire selects it (highlighted, the cutter glides over); holding "Fire1" for
// `wireCutTime` cuts it: a win wire counts towards disarming, a fail wire towards going
// off, a timer wire speeds the countdown up. Holding "Fire3" turns the view around the
// bomb, and turning it too fast for too long sets it off as well. Disarmed: the display
// freezes, two seconds later the container is activated. Gone off: "BYE BYE", one second
// later its failed activation. Either way the lock removes itself; it has no abort.
//
// The object carries a renderer (its material's shader is the wires' normal look) and an
// AudioSource. Each wire has the tag "Ketwire", a SphereCollider, a renderer and the
// children "WireCut" (the cut model, shown once cut) and "IconCut" (shown while another
// wire is selected). The cutter glides to the bomb's position plus the wire collider's
// centre, so wires are laid out with the bomb's origin as their own.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/render/shader.h"

namespace platform {
class LockContainer;
}

namespace game {

class BombWireLock : public platform::Component {
public:
  static constexpr const char* kTypeName = "BombWireLock";
  static void reflect(platform::TypeBuilder<BombWireLock>& t);

  static constexpr const char* kWireTag = "Ketwire";
  static constexpr const char* kWinWire = "winWire";
  static constexpr const char* kFailWire = "failWire";
  static constexpr const char* kTimerWire = "timerWire";
  static constexpr const char* kWireCutChild = "WireCut";
  static constexpr const char* kIconCutChild = "IconCut";
  static constexpr const char* kHighlightShader = "Self-Illumin/Diffuse";
  static constexpr const char* kFailText = "BYE BYE";
  static constexpr float kRayLength = 100.0f;  // metres
  static constexpr const char* kHelpText =
      "Click on a wire to cut it. Choose the correct color to disarm the bomb and be careful not to cut \n"
      "the wrong wire. Hold the Middle Mouse Button to rotate the bomb and get a better view of the wires.";
  static constexpr const char* kTooFewWires =
      "The number of win/fail/timer wires is larger than the total number of wires available";
  static constexpr const char* kTooFewColors = "Must have at least 3 wire colors";

  // ---- settable fields ----
  platform::ObjectRef cameraObject;   // the view's camera; turned around the bomb
  platform::ObjectRef cutterObject;   // with an Animation
  std::string cutterAnimation = "SnipSnip";
  platform::ObjectRef timerObject;    // a TextMesh showing the countdown
  platform::ObjectRef beeperObject;   // highlighted on every beep
  std::vector<platform::ObjectRef> wires;
  int winWiresCount = 1;              // counted down while dealing
  int failWiresCount = 1;
  int timerWiresCount = 1;
  int cutsToWin = 1;                  // win wires to cut for success
  int cutsToFail = 1;                 // fail wires whose cutting sets the bomb off
  float timerSpeedChange = 1.1f;      // countdown factor per timer wire; also the beeper's rate
  float timeLeft = 99;                // seconds on the countdown
  std::vector<platform::Color> wireColors;  // at least 3; after shuffling: win, fail, timer
  float rotateSpeed = 300;            // degrees per unit of pointer axis per second
  float rotateFailSpeed = 3;          // degrees in one frame above which a turn is rough
  float rotateFailTime = 1;           // seconds of rough turning tolerated in total
  float wireCutTime = 1;              // seconds "Fire1" is held to cut
  std::string requiredTool = "bomb defusal set";  // for the tool inventory; unused here
  std::shared_ptr<platform::AudioClip> soundCut, soundBeep, soundFail, soundUnlock;
  std::shared_ptr<platform::GuiSkin> GUISkin;

  // ---- set by the opening container (not from scene files) ----
  platform::ObjectRef lockParent;
  platform::ObjectRef activator;

  void start() override;
  void everyFrame() override;
  void onGuiPass() override;

  // ---- operations ----
  // Shuffle in place so that every element leaves its place (for i from the end down to 1,
  // swap with a j drawn from 0..i-1).
  void RandomizeBuiltinArray(std::vector<platform::ObjectRef>& array);
  void RandomizeBuiltinArrayColor(std::vector<platform::Color>& array);
  void StartCutting();
  platform::Routine StopCutting(float delay);
  platform::Routine HighlightObject(platform::ObjectRef target, float beepTime);
  platform::Routine MoveTo(platform::ObjectRef movedObject, platform::Vec3 targetPosition, float moveTime);
  platform::Routine Unlock();
  platform::Routine Fail();
  void Exit();

  // The display text for `seconds` left: "MM:SS:T", 83.46 shows "01:23:4".
  static std::string countdownText(float seconds);

  platform::ObjectRef selectedWire() const { return currentWire; }
  float countdownSpeed() const { return timerSpeed; }
  bool disarmed() const { return success; }
  bool exploded() const { return failure; }

private:
  platform::LockContainer* container() const;
  void dealWires();
  void countDown(float dt);
  void turnView(float dt);
  void point(float dt);
  void cut();
  void beep(float highlightTime);
  // Fail once: a frame in which the countdown runs out and the view is turned roughly
  // would otherwise set the bomb off twice.
  void goOff();
  void setShader(platform::SceneObject* target, const std::shared_ptr<platform::Shader>& shader);
  void setTimerText(const std::string& text);

  platform::ObjectRef thisTransform;
  platform::ObjectRef currentWire;
  float timerSpeed = 1;
  float beeperCount = 1;
  std::shared_ptr<platform::Shader> highlightShader;
  std::shared_ptr<platform::Shader> tempShader;
  float wireCutTimeCount = 0;
  bool isCuttingWire = false;
  int minutes = 0;
  int seconds = 0;
  bool success = false;
  bool failure = false;
  platform::Ref<platform::AudioSource> audio_;
};

}  // namespace game
