/*
 * Runs the wire puzzle from a per-frame update and a set of routines. start() deals roles by
 * renaming the wires, and cut() later reads the role back from the name. Until success or failure
 * is set, everyFrame() advances the clock, the view and the selection; a held button then carries
 * the cut forward. Unlock() and Fail() are the two endings: each sets its flag, stops the clock,
 * waits, reports to the container on lockParent and calls Exit(). The activator must be set before
 * start(), or the player is not switched off.
 */
#include "puzzles/BombWireLock.h"

#include <cmath>
#include <cstdio>

#include "platform/animation/animation.h"
#include "platform/input/input.h"
#include "platform/packages/lock_container.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/text.h"

namespace game {

using platform::ObjectRef;
using platform::SceneObject;
using platform::Vec3;

namespace {

template <class T>
void shuffleAwayFromPlace(std::vector<T>& array, platform::Random& random) {
  // The size is cast before 1 is subtracted, so an empty array gives -1 and skips the loop instead
  // of wrapping round. Going downwards settles the slots from the end: later swaps use smaller
  // indices.
  for (int i = static_cast<int>(array.size()) - 1; i >= 1; --i) {
    const int j = random.range(0, i);
    std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
  }
}

// A missing parent or child is passed over, so callers need not check for either.
void switchChild(SceneObject* parent, const char* name, bool on) {
  if (!parent) return;
  if (SceneObject* child = parent->findChild(name)) child->setActive(on);
}

// Gives null for a null object or one without a renderer, which lets paint() and setShader() be
// called on a child that may be absent.
std::shared_ptr<platform::Material> ownMaterial(SceneObject* o) {
  auto* renderer = o ? o->getComponent<platform::RendererComponent>() : nullptr;
  return renderer ? renderer->material() : nullptr;
}

void paint(SceneObject* o, platform::Color c) {
  if (auto m = ownMaterial(o)) m->setColor(c);
}

platform::Animation* animationOf(const ObjectRef& o) {
  return o ? o->getComponent<platform::Animation>() : nullptr;
}

}  // namespace

// Entries made with state are values that the lock or its opening container fills in at run time;
// those made with field are the settings.
void BombWireLock::reflect(platform::TypeBuilder<BombWireLock>& t) {
  t.state("thisTransform", &BombWireLock::thisTransform);
  t.field("cameraObject", &BombWireLock::cameraObject);
  t.field("cutterObject", &BombWireLock::cutterObject);
  t.field("cutterAnimation", &BombWireLock::cutterAnimation);
  t.field("timerObject", &BombWireLock::timerObject);
  t.field("beeperObject", &BombWireLock::beeperObject);
  t.field("wires", &BombWireLock::wires);
  t.state("currentWire", &BombWireLock::currentWire);
  t.field("winWiresCount", &BombWireLock::winWiresCount);
  t.field("failWiresCount", &BombWireLock::failWiresCount);
  t.field("timerWiresCount", &BombWireLock::timerWiresCount);
  t.field("cutsToWin", &BombWireLock::cutsToWin);
  t.field("cutsToFail", &BombWireLock::cutsToFail);
  t.field("timerSpeedChange", &BombWireLock::timerSpeedChange);
  t.field("timeLeft", &BombWireLock::timeLeft);
  t.state("timerSpeed", &BombWireLock::timerSpeed);
  t.field("wireColors", &BombWireLock::wireColors);
  t.state("beeperCount", &BombWireLock::beeperCount);
  t.state("highlightShader", &BombWireLock::highlightShader);
  t.state("tempShader", &BombWireLock::tempShader);
  t.field("rotateSpeed", &BombWireLock::rotateSpeed);
  t.field("rotateFailSpeed", &BombWireLock::rotateFailSpeed);
  t.field("rotateFailTime", &BombWireLock::rotateFailTime);
  t.field("wireCutTime", &BombWireLock::wireCutTime);
  t.state("wireCutTimeCount", &BombWireLock::wireCutTimeCount);
  t.state("isCuttingWire", &BombWireLock::isCuttingWire);
  t.state("minutes", &BombWireLock::minutes);
  t.state("seconds", &BombWireLock::seconds);
  t.state("success", &BombWireLock::success);
  t.state("failure", &BombWireLock::failure);
  t.field("requiredTool", &BombWireLock::requiredTool);
  // The container hands these over by name when it spawns the lock.
  t.state("lockParent", &BombWireLock::lockParent);
  t.state("activator", &BombWireLock::activator);
  t.state("audio", &BombWireLock::audio_);
  t.field("soundCut", &BombWireLock::soundCut);
  t.field("soundBeep", &BombWireLock::soundBeep);
  t.field("soundFail", &BombWireLock::soundFail);
  t.field("soundUnlock", &BombWireLock::soundUnlock);
  t.field("GUISkin", &BombWireLock::GUISkin);
  t.message("StartCutting", &BombWireLock::StartCutting);
  t.message("StopCutting", &BombWireLock::StopCutting);
  t.message("Unlock", &BombWireLock::Unlock);
  t.message("Fail", &BombWireLock::Fail);
  t.message("Exit", &BombWireLock::Exit);
}

// Each part is rounded down: 75.5 gives m = 1, s = 75.5 - 60 = 15 and tenths = 5, shown as
// "01:15:5".
std::string BombWireLock::countdownText(float left) {
  const int m = static_cast<int>(std::floor(left / 60.0f));
  const int s = static_cast<int>(std::floor(left - static_cast<float>(m) * 60.0f));
  const int tenths = static_cast<int>(std::floor(std::fmod(left, 1.0f) * 10.0f));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%d", m, s, tenths);
  return text;
}

void BombWireLock::RandomizeBuiltinArray(std::vector<ObjectRef>& array) {
  shuffleAwayFromPlace(array, engine().random());
}

void BombWireLock::RandomizeBuiltinArrayColor(std::vector<platform::Color>& array) {
  shuffleAwayFromPlace(array, engine().random());
}

void BombWireLock::start() {
  engine().log().log("android", &object());
  thisTransform = &object();
  if (SceneObject* player = activator.get()) player->setActive(false);

  // Too few wires only brings a warning. The deal goes on and the last roles go short: two wires
  // with counts 1, 1 and 1 leave no timer wire.
  if (static_cast<int>(wires.size()) < winWiresCount + failWiresCount + timerWiresCount)
    engine().log().warning(kTooFewWires, &object());
  // Both shuffles must come before dealWires(), which gives out roles by position in wires and
  // takes colours by position in wireColors.
  RandomizeBuiltinArray(wires);
  RandomizeBuiltinArrayColor(wireColors);
  // dealWires() reads wireColors[0] to wireColors[2] without checking, so with fewer than three
  // colours no roles are dealt at all.
  if (wireColors.size() < 3) engine().log().warning(kTooFewColors, &object());
  else dealWires();

  highlightShader = platform::Shader::find(engine(), kHighlightShader);
  // The bomb's own shader is what highlighted wires are set back to. Without a renderer or
  // material here it stays empty, and setShader() then changes nothing.
  if (auto* body = getComponent<platform::RendererComponent>(); body && body->sharedMaterial())
    tempShader = body->sharedMaterial()->shader();

  if (platform::Animation* cutter = animationOf(cutterObject)) {
    cutter->play(cutterAnimation);
    if (platform::AnimationState* s = cutter->state(cutterAnimation)) s->setSpeed(0);  // the cutter stands open
  }
  audio_ = getComponent<platform::AudioSource>();
}

// Uses the three counts up as it goes, so after a full deal they stand at zero and a second call
// would give out no roles. Empty references are skipped without using up a role.
void BombWireLock::dealWires() {
  for (const ObjectRef& ref : wires) {
    SceneObject* wire = ref.get();
    if (!wire) continue;
    switchChild(wire, kWireCutChild, false);
    const platform::Color* colour = nullptr;
    if (winWiresCount > 0) {
      wire->setName(kWinWire);
      colour = &wireColors[0];
      --winWiresCount;
    } else if (failWiresCount > 0) {
      wire->setName(kFailWire);
      colour = &wireColors[1];
      --failWiresCount;
    } else if (timerWiresCount > 0) {
      wire->setName(kTimerWire);
      colour = &wireColors[2];
      --timerWiresCount;
    }
    // A wire beyond the three counts keeps its name and colour, and so has no role for cut() to
    // act on.
    if (!colour) continue;
    paint(wire, *colour);
    // The cut model gets the same colour because it takes the wire's place in cut().
    paint(wire->findChild(kWireCutChild), *colour);
  }
}

void BombWireLock::everyFrame() {
  const float dt = engine().time().deltaTime;
  const platform::Input* input = engine().module<platform::Input>();
  if (!success && !failure) {
    countDown(dt);
    if (input && input->button("Fire3")) turnView(dt);
    // Skipped during a cut, so the chosen wire stays selected even when the pointer slides off it.
    if (!isCuttingWire) point(dt);
  }
  if (currentWire) {
    // A press counts only with a wire selected. The frame of the press already adds to the held
    // time: at 0.02 s a frame, a wireCutTime of 1 takes about 50 frames from zero.
    if (input && input->buttonDown("Fire1")) StartCutting();
    if (isCuttingWire) {
      wireCutTimeCount += dt;
      if (wireCutTimeCount >= wireCutTime) cut();
    }
  }
  // Releasing the button before the time is up ends the cut and drops the selection.
  if (input && input->buttonUp("Fire1")) startRoutine(StopCutting(0), "StopCutting");
}

void BombWireLock::countDown(float dt) {
  // timerSpeed scales the clock: after one timer wire at the default factor 1.1, ten seconds on
  // the display pass in about 9.1 real ones.
  timeLeft -= dt * timerSpeed;
  minutes = static_cast<int>(std::floor(timeLeft / 60.0f));
  seconds = static_cast<int>(std::floor(timeLeft - static_cast<float>(minutes) * 60.0f));
  setTimerText(countdownText(timeLeft));

  if (timeLeft <= 10) {
    // beeperCount starts at 1, so the first beep comes as soon as ten seconds are left. With the
    // default 1.1 it next reaches 1 after about 0.91 s, and from five seconds left it needs just
    // 0.5, about 0.45 s. The rate follows timerSpeedChange, not the current timerSpeed.
    beeperCount += dt * timerSpeedChange;
    if ((timeLeft <= 10 && beeperCount >= 1) || (timeLeft <= 5 && beeperCount >= 0.5f)) beep(0.2f);
    else if (timeLeft <= 2) beep(0.5f);
  }
  if (timeLeft <= 0) goOff();
}

void BombWireLock::beep(float highlightTime) {
  startRoutine(HighlightObject(beeperObject, highlightTime), "HighlightObject");
  beeperCount = 0;
}

// Relies on the caller having found an Input, since the pointer is used here unchecked.
void BombWireLock::turnView(float dt) {
  const platform::Input* input = engine().module<platform::Input>();
  const float pitch = -rotateSpeed * (input->axis("Mouse Y") * dt);
  const float yaw = input->axis("Mouse X") * dt * rotateSpeed;
  if (SceneObject* view = cameraObject.get()) {
    const Vec3 pivot = object().position();
    view->rotateAround(pivot, view->right(), pitch);
    // The up axis is read after the pitch has been applied, so the yaw follows the view as already
    // tilted.
    view->rotateAround(pivot, view->up(), yaw);
  }
  // The angles are those of this frame: an axis value of 0.6 over 0.02 s at rotateSpeed 300 gives
  // 3.6 degrees, above the default limit of 3. rotateFailTime is not refilled by gentle turning,
  // so separate rough moments add up.
  if (std::fabs(pitch) > rotateFailSpeed || std::fabs(yaw) > rotateFailSpeed) {
    rotateFailTime -= dt;
    startRoutine(HighlightObject(beeperObject, 0.1f), "HighlightObject");
    if (rotateFailTime <= 0) goOff();
  }
}

void BombWireLock::point(float dt) {
  const platform::Input* input = engine().module<platform::Input>();
  platform::PhysicsWorld* physics = engine().module<platform::PhysicsWorld>();
  platform::Camera* view = cameraObject ? cameraObject->getComponent<platform::Camera>() : nullptr;
  platform::RaycastHit hit;
  if (input && physics && view && physics->raycast(view->screenPointToRay(input->pointerPosition()), hit, kRayLength) &&
      hit.collider && hit.collider->object().compareTag(kWireTag)) {
    SceneObject* wire = &hit.collider->object();
    // The old wire's icon comes back before the new one's is hidden. When the ray hits the same
    // wire again, this order leaves its icon hidden.
    switchChild(currentWire.get(), kIconCutChild, true);
    currentWire = wire;
    setShader(wire, highlightShader);
    switchChild(wire, kIconCutChild, false);
    if (SceneObject* cutter = cutterObject.get()) {
      const Vec3 bomb = object().position();
      // The direction runs from the bomb to the cutter, so the cutter is turned to look away from
      // the bomb.
      cutter->setRotation(platform::lookRotation(cutter->position() - bomb));
      if (auto* sphere = wire->getComponent<platform::SphereCollider>())
        startRoutine(MoveTo(cutterObject, bomb + sphere->center(), 0.2f), "MoveTo");
    }
  }
  // Runs whether or not the ray hit: a miss keeps the last wire selected, and a wire whose
  // selection StopCutting() has cleared loses its highlight here.
  for (const ObjectRef& w : wires)
    if (w && !(w == currentWire)) setShader(w.get(), tempShader);
  platform::Animation* cutter = animationOf(cutterObject);
  // Held time drains while the cutter is still playing rather than dropping at once: let go at 0.6
  // s, it stands at 0.4 s after another 0.2 s. Once the animation has ended it is cleared.
  if (cutter && cutter->isPlaying() && wireCutTimeCount > 0) wireCutTimeCount -= dt;
  else wireCutTimeCount = 0;
}

void BombWireLock::cut() {
  SceneObject* wire = currentWire.get();
  startRoutine(StopCutting(1), "StopCutting");
  // A reference into the wire, valid while the wire exists; this is one reason the destroy stands
  // at the end.
  const std::string& role = wire->name();
  if (role == kWinWire) {
    // Lowered first, then tested: with cutsToWin at 2 the first win wire leaves 1 and nothing
    // happens, the second leaves 0 and unlocks.
    if (--cutsToWin <= 0) startRoutine(Unlock(), "Unlock");
  } else if (role == kFailWire) {
    if (--cutsToFail <= 0) goOff();
  } else if (role == kTimerWire) {
    // Timer wires multiply: two of them at 1.1 make the clock run 1.1 x 1.1 = 1.21 times as fast.
    timerSpeed *= timerSpeedChange;
  }
  if (SceneObject* stub = wire->findChild(kWireCutChild)) {
    stub->setActive(true);
    stub->setParent(wire->parent());  // stays where the wire was
  }
  if (platform::AudioSource* a = audio_.get()) a->playOneShot(soundCut);
  engine().destroy(wire);
}

void BombWireLock::goOff() {
  if (failure) return;
  startRoutine(Fail(), "Fail");
}

void BombWireLock::StartCutting() {
  isCuttingWire = true;
  if (platform::Animation* cutter = animationOf(cutterObject)) {
    if (platform::AnimationState* s = cutter->state(cutterAnimation)) s->setSpeed(1);  // the cutter closes
    cutter->play(cutterAnimation);
  }
}

// The cutting flag falls before the wait and the selection after it. cut() passes a delay of 1, so
// the cutter stays closed for a second; a release passes 0.
platform::Routine BombWireLock::StopCutting(float delay) {
  isCuttingWire = false;
  co_await platform::wait(delay);
  currentWire = ObjectRef();
  if (platform::Animation* cutter = animationOf(cutterObject)) {
    if (platform::AnimationState* s = cutter->state(cutterAnimation)) s->setSpeed(-1);  // and opens again
    cutter->play(cutterAnimation);
  }
}

// The target is taken by value so that the routine keeps its own reference across the wait. It is
// tested again afterwards, as the object may have gone in the meantime.
platform::Routine BombWireLock::HighlightObject(ObjectRef target, float beepTime) {
  setShader(target.get(), highlightShader);
  if (platform::AudioSource* a = audio_.get()) a->playOneShot(soundBeep);
  co_await platform::wait(beepTime);
  if (target) setShader(target.get(), tempShader);
}

platform::Routine BombWireLock::MoveTo(ObjectRef movedObject, Vec3 targetPosition, float moveTime) {
  float remaining = moveTime;
  while (true) {
    SceneObject* moved = movedObject.get();
    if (!moved) co_return;
    // Tested before any division, so a moveTime of zero places the object at once.
    if (remaining <= 0) {
      moved->setPosition(targetPosition);
      co_return;
    }
    const float dt = engine().time().deltaTime;
    remaining -= dt;
    co_await platform::wait(dt);
    if (!(moved = movedObject.get())) co_return;
    // The fraction applies to the distance still left, not to the whole path. With 0.2 s and
    // frames of 0.05 s it is 0.25, 0.5, 0.75 and 1, leaving 75%, 37.5%, about 9% and none of the
    // way.
    moved->setPosition(glm::mix(moved->position(), targetPosition, platform::clamp01((moveTime - remaining) / moveTime)));
  }
}

platform::Routine BombWireLock::Unlock() {
  // Set before the wait so that everyFrame() stops calling countDown(), which could otherwise run
  // out during those two seconds.
  success = true;
  timerSpeed = 0;
  if (platform::AudioSource* a = audio_.get()) {
    // Whatever the source itself plays ends; the cut that disarmed the bomb still sounds.
    a->playback().stopClip();
    a->playOneShot(soundUnlock);
  }
  co_await platform::wait(2.0);
  if (lockParent) lockParent->setActive(true);
  if (platform::LockContainer* c = container()) {
    // Cleared before activate(), so that the container is already unlocked when it is activated.
    c->locked = false;
    c->activate();
  }
  Exit();
}

platform::Routine BombWireLock::Fail() {
  // Besides blocking a second goOff(), this keeps countDown() from writing the time over the fail
  // text on later frames.
  failure = true;
  timerSpeed = 0;
  setTimerText(kFailText);
  if (platform::AudioSource* a = audio_.get()) a->playOneShot(soundFail);
  co_await platform::wait(1.0);
  if (lockParent) lockParent->setActive(true);
  if (platform::LockContainer* c = container()) c->failActivation();
  Exit();
}

// Both endings finish here, after the container has had its result. The player and the container
// are restored first, since destroying this object ends the lock.
void BombWireLock::Exit() {
  if (SceneObject* player = activator.get()) player->setActive(true);
  if (platform::LockContainer* c = container()) c->setEnabled(true);
  engine().destroy(&object());
}

void BombWireLock::onGuiPass() {
  platform::Gui* gui = engine().module<platform::Gui>();
  if (!gui) return;
  gui->setSkin(GUISkin);
  const platform::Vec2 screen = gui->screenSize();
  // The label takes the full width and the bottom 60 units: on a screen 720 high it starts at y =
  // 660.
  gui->label(platform::Rect{0, screen.y - 60, screen.x, 60}, kHelpText);
}

// Null when lockParent is unset or carries no container. Callers test for that, so the lock still
// plays its ending and removes itself.
platform::LockContainer* BombWireLock::container() const {
  SceneObject* parent = lockParent.get();
  return parent ? parent->getComponent<platform::LockContainer>() : nullptr;
}

void BombWireLock::setShader(SceneObject* target, const std::shared_ptr<platform::Shader>& shader) {
  // An empty shader, such as one that was not found, leaves the target's look as it is.
  if (!shader) return;
  if (auto m = ownMaterial(target)) m->setShader(shader);
}

void BombWireLock::setTimerText(const std::string& text) {
  // Without a display object or its TextMesh the text is dropped and the countdown goes on unseen.
  if (auto* display = timerObject ? timerObject->getComponent<platform::TextMesh>() : nullptr) display->text = text;
}

COGMARCH_REGISTER(game::BombWireLock)

}  // namespace game
