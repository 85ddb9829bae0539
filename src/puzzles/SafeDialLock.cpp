/*
 * Runs a safe dial that is opened by ear. start places it before the main camera and fixes the
 * spot to listen at; each frame then claims touches, updates the focus, sets the volume from the
 * stethoscope's distance to the spot, and turns the dial. Turning one way goes to testNumber, the
 * other to turnWrongWay, and both change sequenceIndex and direction, which together say what must
 * come next. When sequenceIndex reaches the end, Unlock opens the container and finishes in Exit;
 * the abort button goes to Exit without unlocking.
 */
#include "puzzles/SafeDialLock.h"

#include <algorithm>
#include <cmath>

#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/packages/lock_container.h"
#include "platform/physics/physics.h"

namespace game {

using platform::Vec3;

void SafeDialLock::reflect(platform::TypeBuilder<SafeDialLock>& t) {
  t.state("thisTransform", &SafeDialLock::thisTransform);
  t.field("PlayerCamera", &SafeDialLock::PlayerCamera);
  t.field("stethoscope", &SafeDialLock::stethoscope);
  t.field("hotspotObject", &SafeDialLock::hotspotObject);
  t.field("focus", &SafeDialLock::focus);
  t.field("dial", &SafeDialLock::dial);
  t.field("dialSpeed", &SafeDialLock::dialSpeed);
  t.field("dialTarget", &SafeDialLock::dialTarget);
  t.state("hotspot", &SafeDialLock::hotspot_);
  t.field("hotspotRange", &SafeDialLock::hotspotRange);
  t.field("hotspotFalloff", &SafeDialLock::hotspotFalloff);
  t.field("sequence", &SafeDialLock::sequence);
  t.field("sequenceIndex", &SafeDialLock::sequenceIndex);
  t.field("direction", &SafeDialLock::direction);
  t.field("dialReset", &SafeDialLock::dialReset);
  t.field("dialResetCount", &SafeDialLock::dialResetCount);
  t.field("lockState", &SafeDialLock::lockState);
  t.field("randomHotspot", &SafeDialLock::randomHotspot);
  // The container hands these over by name when it spawns the lock.
  t.state("lockParent", &SafeDialLock::lockParent);
  t.field("cameraOffset", &SafeDialLock::cameraOffset);
  t.state("activator", &SafeDialLock::activator);
  t.field("requiredTool", &SafeDialLock::requiredTool);
  t.field("requiredToolIndex", &SafeDialLock::requiredToolIndex);
  t.field("soundTurn", &SafeDialLock::soundTurn);
  t.field("soundClick", &SafeDialLock::soundClick);
  t.field("soundReset", &SafeDialLock::soundReset);
  t.field("soundUnlock", &SafeDialLock::soundUnlock);
  t.field("GUISkin", &SafeDialLock::GUISkin);
  t.field("abortRect", &SafeDialLock::abortRect);
  t.field("abortText", &SafeDialLock::abortText);
  t.state("controlsType", &SafeDialLock::controlsType);
  t.state("audio", &SafeDialLock::audio_);
  t.field("touchStethoscope", &SafeDialLock::touchStethoscope);
  t.field("touchStethoscopeIndex", &SafeDialLock::touchStethoscopeIndex);
  t.field("touchDial", &SafeDialLock::touchDial);
  t.field("touchDialIndex", &SafeDialLock::touchDialIndex);
  t.message("DialLeft", &SafeDialLock::DialLeft);
  t.message("DialRight", &SafeDialLock::DialRight);
  t.message("DialRotate", &SafeDialLock::DialRotate);
  t.message("Reset", &SafeDialLock::Reset);
  t.message("CheckTouch", &SafeDialLock::CheckTouch);
  t.message("Unlock", &SafeDialLock::Unlock);
  t.message("Exit", &SafeDialLock::Exit);
}

// Numbers fall as the angle grows: angle 0 reads 100 and one number's width further reads 99.
// Rounding makes the nearest number count, so the dial need not stand exactly on it.
int SafeDialLock::numberAt(float angle) { return 100 - platform::roundHalfToEven(angle / kDegreesPerNumber); }

// Gives a volume from 0 to 1 for distance d, inner range r and falloff f. With r = 1 and f = 2, a
// distance of 2.5 gives (1 + 2 - 2.5) / 1 = 0.5, and anything beyond 3 gives 0.
float SafeDialLock::hearingLevel(float d, float r, float f) {
  if (d <= r) return 1.0f;
  if (d > r + f) return 0.0f;
  // Without an inner zone the ring is all or nothing rather than a division by zero.
  if (r <= 0) return 1.0f;
  return std::min(1.0f, (r + f - d) / r);
}

void SafeDialLock::start() {
  // Nothing in these methods branches on this string; touch or mouse and keys is decided by the
  // touch indices.
  controlsType = "android";
  engine().log().log("android", &object());

  platform::SceneObject* eye = engine().findWithTag(kCameraTag);
  PlayerCamera = eye ? eye->getComponent<platform::Camera>() : nullptr;

  thisTransform = &object();
  if (platform::Camera* main = platform::Camera::main(engine())) {
    object().setPositionAndRotation(main->object().position(), main->object().rotation());
    // The offset is applied while the lock still has the camera's rotation; the half turn follows.
    object().translate(Vec3(0, 0, cameraOffset));
    object().rotate(Vec3(0, 180, 0));
  }

  platform::SceneObject* spot = hotspotObject.get();
  if (randomHotspot && spot) {
    if (auto* box = getComponent<platform::BoxCollider>()) {
      platform::Random& random = engine().random();
      const float u = random.range(-0.5f, 0.5f);
      const float v = random.range(-0.5f, 0.5f);
      // Only x and y are drawn, so the spot keeps its depth. A box with centre 0 and width 2 gives
      // x from -1 to 1.
      Vec3 p = spot->localPosition();
      p.x = box->center().x + box->size().x * u;
      p.y = box->center().y + box->size().y * v;
      spot->setLocalPosition(p);
    }
  }
  // Taken once: the spot does not follow its marker afterwards.
  if (spot) hotspot_ = spot->position();

  // turnBy compares direction with 1 and -1 and testNumber flips its sign, so another value, such
  // as 0, would never count as wrong and never change.
  if (direction != 1 && direction != -1) direction = 1;
  lockState = 1;
  audio_ = getComponent<platform::AudioSource>();
  // Silent until listen finds the stethoscope on the door.
  if (platform::AudioSource* a = audio()) a->setVolume(0);
}

// The order matters: touches are claimed before they are read, focus is updated before listen
// scales the volume by it, and turnSound shows the angle that turn has just set.
void SafeDialLock::everyFrame() {
  CheckTouch();
  if (lockState != 1) return;
  updateFocus();
  listen();
  turn();
  // The upper end is the same limit at which turnWrongWay resets.
  dialResetCount = std::clamp(dialResetCount, 0.0f, dialReset * kDegreesPerNumber);
  turnSound();
  // An empty sequence is complete on the first frame. Leaving state 1 here keeps later frames from
  // starting Unlock again.
  if (sequenceIndex >= static_cast<int>(sequence.size())) {
    lockState = 2;
    startRoutine(Unlock(), "Unlock");
  }
}

const platform::Touch* SafeDialLock::stethoscopeTouch() const {
  const platform::Input* input = engine().module<platform::Input>();
  if (!input || touchStethoscopeIndex < 0) return nullptr;
  // A lone touch is number 0 whatever index was stored, as when the index was 1 and the other
  // finger has lifted.
  if (input->touchCount() == 1) return &input->touch(0);
  if (input->touchCount() == 2 && touchStethoscopeIndex < 2) return &input->touch(touchStethoscopeIndex);
  return nullptr;
}

const platform::Touch* SafeDialLock::dialTouch(bool& mirrored) const {
  const platform::Input* input = engine().module<platform::Input>();
  mirrored = false;
  if (!input || touchDialIndex < 0) return nullptr;
  if (input->touchCount() == 1) return &input->touch(0);
  // With two fingers down the drag directions swap, and the caller learns it through this flag.
  mirrored = true;
  if (input->touchCount() == 2 && touchDialIndex < 2) return &input->touch(touchDialIndex);
  return nullptr;
}

// Focus drifts towards 1 while the stethoscope is held still and towards 0 while it moves. If a
// touch is claimed but cannot be read, focus stays as it was.
void SafeDialLock::updateFocus() {
  const platform::Input* input = engine().module<platform::Input>();
  float target;
  if (touchStethoscopeIndex >= 0) {
    const platform::Touch* touch = stethoscopeTouch();
    if (!touch) return;
    target = touch->phase == platform::TouchPhase::Moved ? 0.0f : 1.0f;
  } else {
    target = input && input->axis("Mouse X") != 0 ? 0.0f : 1.0f;
  }
  focus = platform::lerp(focus, target, engine().time().deltaTime * kFocusRate);
}

void SafeDialLock::listen() {
  const platform::Input* input = engine().module<platform::Input>();
  platform::Camera* main = platform::Camera::main(engine());
  platform::PhysicsWorld* physics = engine().module<platform::PhysicsWorld>();
  if (!input || !main || !physics) return;
  platform::Vec2 point = input->pointerPosition();
  if (touchStethoscopeIndex >= 0) {
    const platform::Touch* touch = stethoscopeTouch();
    if (!touch) return;  // three or more touches: nothing is read
    point = touch->position;
  }
  platform::RaycastHit hit;
  if (!physics->raycast(main->screenPointToRay(point), hit, kRayLength)) return;
  // Only a hit on this object moves the stethoscope; over anything else, it and the volume stay as
  // they were.
  if (!hit.collider || &hit.collider->object() != &object()) return;

  platform::SceneObject* piece = stethoscope.get();
  if (!piece) return;
  piece->setPosition(hit.point + platform::kForward * kStethoscopeLift);
  piece->translate(Vec3(0, 0, -kStethoscopeLift * focus));  // a still stethoscope is pressed to the door

  if (platform::AudioSource* a = audio()) {
    const float d = glm::distance(piece->position(), hotspot_);
    a->setVolume(hearingLevel(d, hotspotRange, hotspotFalloff));
    // Moving the stethoscope mutes it: a level of 0.5 at focus 0.5 gives 0.25, and at focus 0
    // nothing is heard.
    a->setVolume(a->volume() * focus);
  }
}

// A claimed dial touch takes over from the keys entirely, even while it rests. One finger dragged
// right turns right; with two fingers down the same drag turns left.
void SafeDialLock::turn() {
  bool mirrored = false;
  if (touchDialIndex >= 0) {
    const platform::Touch* touch = dialTouch(mirrored);
    if (!touch) return;
    const float dx = touch->deltaPosition.x;
    if (dx > 0) mirrored ? DialLeft(1) : DialRight(1);
    else if (dx < 0) mirrored ? DialRight(1) : DialLeft(1);
    return;
  }
  const platform::Input* input = engine().module<platform::Input>();
  const float h = input ? input->axis("Horizontal") : 0.0f;
  if (h > 0) DialLeft(1);
  else if (h < 0) DialRight(1);
}

// Uses the same input choice as turn, so the noise and the dial model follow the control that
// moved the angle. On the keys, the noise stops once the axis is back at 0.
void SafeDialLock::turnSound() {
  if (touchDialIndex >= 0) {
    bool mirrored = false;
    const platform::Touch* touch = dialTouch(mirrored);
    if (touch && touch->deltaPosition.x != 0) DialRotate();
    return;
  }
  const platform::Input* input = engine().module<platform::Input>();
  if (input && input->axis("Horizontal") != 0) DialRotate();
  else if (platform::AudioSource* a = audio(); a && a->isPlaying()) silenceTurning(*a);
}

// The second argument is the direction value for which this turn is wrong. With direction 1, left
// turns look for the number and right turns count towards a reset.
void SafeDialLock::DialLeft(float multiplier) { turnBy(-dialSpeed * engine().time().deltaTime * multiplier, -1); }

void SafeDialLock::DialRight(float multiplier) { turnBy(dialSpeed * engine().time().deltaTime * multiplier, 1); }

void SafeDialLock::turnBy(float degrees, int wrongWay) {
  // A long frame (a slow phone at 20 fps turns the dial 5 degrees) would step over a number
  // and the safe could never be opened there: the turn is walked in pieces of at most one
  // number. A full turn passes every number, so more pieces than numbers are never needed.
  const float steps = std::ceil(std::abs(degrees) / kDegreesPerNumber);
  // A turn 2.5 numbers wide gives three pieces, each a third of the frame. A zero turn still gives
  // one piece, and a result that is not finite must not reach the integer cast.
  const int pieces = std::isfinite(steps) ? std::clamp(static_cast<int>(steps), 1, 100) : 1;
  const float share = 1.0f / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i) {
    dialTarget += degrees * share;
    // Wraps each piece, so -1 becomes 359 and 361 becomes 1.
    if (dialTarget < 0) dialTarget += 360;
    if (dialTarget > 360) dialTarget -= 360;
    // Checked for each piece, because a number found or a reset partway through the frame flips
    // direction for the pieces that remain.
    if (direction == wrongWay) turnWrongWay(share);
    else testNumber();
    // The rest of a frame that found the last number is not wrong-way turning.
    if (sequenceIndex >= static_cast<int>(sequence.size())) break;
  }
}

// Compares the dial with the next number only. A match clears the wrong-way count and reverses the
// direction, so the numbers are found by turning alternately one way and the other.
void SafeDialLock::testNumber() {
  if (sequenceIndex < 0 || sequenceIndex >= static_cast<int>(sequence.size())) return;
  if (numberAt(dialTarget) != sequence[static_cast<size_t>(sequenceIndex)]) return;
  dialResetCount = 0;
  ++sequenceIndex;
  direction = -direction;
  // At the source's current volume: only loud when listening at the spot.
  if (platform::AudioSource* a = audio()) a->playOneShot(soundClick);
}

// Adds one frame's worth of wrong-way turning; the sequence starts over only if that reaches the
// limit.
void SafeDialLock::Reset() { turnWrongWay(1.0f); }

void SafeDialLock::turnWrongWay(float shareOfFrame) {
  dialResetCount += dialSpeed * engine().time().deltaTime * shareOfFrame;
  // dialReset is measured in numbers: at 5, wrong-way turning five numbers wide starts the
  // sequence over. Turning the right way does not lower the count; finding a number clears it.
  if (dialResetCount < dialReset * kDegreesPerNumber) return;
  // Every number found flipped the direction once; flipping back as often restores the start.
  for (int i = 0; i < sequenceIndex; ++i) direction = -direction;
  sequenceIndex = 0;
  dialResetCount = 0;
  if (platform::AudioSource* a = audio()) a->playOneShot(soundReset);
}

void SafeDialLock::DialRotate() {
  if (platform::AudioSource* a = audio()) {
    a->setClip(soundTurn);
    // Started only when nothing is playing, so a continuing turn does not restart the noise each
    // frame.
    if (!a->isPlaying() && soundTurn) a->play();
  }
  if (platform::SceneObject* d = dial.get()) {
    Vec3 e = d->localEulerAngles();
    // The model snaps to whole numbers with the same rounding as numberAt, so what it shows is
    // what testNumber compares.
    e.z = static_cast<float>(platform::roundHalfToEven(dialTarget / kDegreesPerNumber)) * kDegreesPerNumber;
    d->setLocalEulerAngles(e);
  }
}

void SafeDialLock::silenceTurning(platform::AudioSource& a) {
  // The turning noise only: a click may still be ringing, and the last one rings in the very
  // frame the lock opens.
  a.playback().stopClip();
}

float SafeDialLock::screenWidth() const {
  // The device's width is preferred; the configured one serves when there is no device module.
  if (const platform::Device* device = engine().module<platform::Device>()) return float(device->screenWidth());
  return float(engine().config().screenWidth);
}

// Gives each new touch to the stethoscope or the dial by where it began, and keeps it there until
// it ends, however far it slides. With more than two touches the claims stay unchanged.
void SafeDialLock::CheckTouch() {
  const platform::Input* input = engine().module<platform::Input>();
  if (!input || input->touchCount() > 2) return;
  const float width = screenWidth();
  for (int i = 0; i < input->touchCount(); ++i) {
    const platform::Touch& t = input->touch(i);
    if (t.phase == platform::TouchPhase::Began) {
      if (t.position.x > kStethoscopeSide * width) {
        touchStethoscope = true;
        touchStethoscopeIndex = i;
      }
      // Tested separately from the stethoscope's side, so the two claims do not exclude each
      // other.
      if (t.position.x < kDialSide * width) {
        touchDial = true;
        touchDialIndex = i;
      }
    }
    if (t.phase == platform::TouchPhase::Ended) {
      if (i == touchStethoscopeIndex) {
        touchStethoscope = false;
        touchStethoscopeIndex = -1;
      }
      if (i == touchDialIndex) {
        touchDial = false;
        touchDialIndex = -1;
      }
    }
  }
}

platform::Routine SafeDialLock::Unlock() {
  if (platform::AudioSource* a = audio()) {
    silenceTurning(*a);
    a->playOneShot(soundUnlock);
  }
  // Exit destroys this object, so the wait gives the unlock sound a second to be heard.
  co_await platform::wait(1.0);
  if (platform::LockContainer* c = container()) {
    // Unlocked before activating, so whatever the activation starts finds the container open.
    c->locked = false;
    c->activate();
  }
  enablePlayerCamera();
  Exit();
}

// Hands control back: camera, player and container are switched on again before this object is
// destroyed. The container's locked flag is not touched, so leaving by the abort button keeps it
// as it was.
void SafeDialLock::Exit() {
  enablePlayerCamera();
  if (platform::SceneObject* player = activator.get()) player->setActive(true);
  if (platform::LockContainer* c = container()) c->setEnabled(true);
  engine().destroy(&object());
}

void SafeDialLock::onGuiPass() {
  platform::Gui* gui = engine().module<platform::Gui>();
  if (!gui) return;
  gui->setSkin(GUISkin);
  if (gui->button(abortRect, abortText)) {
    enablePlayerCamera();
    Exit();
  }
  const platform::Vec2 screen = gui->screenSize();
  // The help text fills the bottom 100 units: on a screen 720 high it starts at 620.
  gui->label(platform::Rect{0, screen.y - 100, screen.x, 100}, kHelpText);
}

// Looked up on each call, and null when the parent is gone or has no container, so callers must
// check it.
platform::LockContainer* SafeDialLock::container() const {
  platform::SceneObject* parent = lockParent.get();
  return parent ? parent->getComponent<platform::LockContainer>() : nullptr;
}

void SafeDialLock::enablePlayerCamera() {
  // PlayerCamera is null if start found no tagged object or no camera on it.
  if (platform::Camera* camera = PlayerCamera.get()) camera->setEnabled(true);
}

COGMARCH_REGISTER(game::SafeDialLock)

}  // namespace game
