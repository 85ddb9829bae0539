/*
 * Reduces each creature kind's flags to a single Mode and draws that mode as a label. In the mode
 * functions the order of the tests is the priority, since several flags can be set at once and the
 * first match wins. AiComponent stores the mode after each frame and works it out afresh for the
 * label.
 */
#include "ai/ai_mode.h"

#include "platform/gui/gui.h"
#include "platform/render/camera.h"

namespace game::ai {

// The pointer is unused; its type alone selects this overload, so callers can pass nullptr.
std::vector<std::pair<const char*, Mode>> enumValues(Mode*) {
  return {{"idle", Mode::Idle},       {"wander", Mode::Wander},   {"patrol", Mode::Patrol},   {"chase", Mode::Chase},
          {"search", Mode::Search},   {"attack", Mode::Attack},   {"hunt", Mode::Hunt},       {"hit", Mode::Hit},
          {"turn", Mode::Turn},       {"retreat", Mode::Retreat}, {"wounded", Mode::Wounded}, {"flee", Mode::Flee},
          {"follow", Mode::Follow},   {"dead", Mode::Dead}};
}

const char* modeName(Mode m) {
  for (auto& [name, value] : enumValues(nullptr))
    if (value == m) return name;
  // Reached for a value missing from the table above, so a new Mode needs an entry there too.
  return "?";
}

Mode hostileMode(const HostileFlags& f) {
  // A creature killed in mid-flinch has both dead and hit set, and reads as Dead.
  if (f.dead) return Mode::Dead;
  if (f.hit) return Mode::Hit;
  if (f.turning) return Mode::Turn;
  if (f.retreating) return f.toRetreatPoint ? Mode::Retreat : Mode::Wounded;
  if (f.attacking) return Mode::Attack;
  if (f.huntingAlly) return Mode::Hunt;
  // A neutral creature never clears isExited: it patrols whatever that flag says.
  if (f.exited && !f.neutral) return Mode::Idle;
  if (f.searching || (f.sighted && f.lookupDone)) return Mode::Search;
  // A sighting frees both patrol switches and ends standing idle; a lost sight takes one back.
  if (f.sighted && !f.idle && !f.wandering && !f.patrolling) return Mode::Chase;
  // The hostile kind leaves isIdle set while it walks on after a pause, so walking wins.
  if (f.patrolling) return Mode::Patrol;
  if (f.wandering) return Mode::Wander;
  return Mode::Idle;
}

Mode passiveMode(const PassiveFlags& f) {
  if (f.dead) return Mode::Dead;
  if (f.hit) return Mode::Hit;
  if (f.turning) return Mode::Turn;
  if (f.fleeing) return Mode::Flee;
  if (f.wandering) return Mode::Wander;
  return Mode::Idle;
}

Mode defenderMode(const DefenderFlags& f) {
  if (f.dead) return Mode::Dead;
  if (f.hit) return Mode::Hit;
  if (f.turning) return Mode::Turn;
  // Striking matters only within a fight; between blows the defender counts as chasing.
  if (f.fighting) return f.striking ? Mode::Attack : Mode::Chase;
  if (f.following) return Mode::Follow;
  return Mode::Idle;
}

Mode companionMode(const CompanionFlags& f) {
  if (f.dead) return Mode::Dead;
  if (f.hit) return Mode::Hit;
  return f.staying ? Mode::Idle : Mode::Follow;
}

void drawModeLabel(const platform::Component& creature, Mode mode) {
  platform::Engine& engine = creature.engine();
  auto* gui = engine.module<platform::Gui>();
  platform::Camera* camera = platform::Camera::main(engine);
  if (!gui || !camera) return;
  const platform::Vec3 head = creature.object().position() + platform::Vec3(0, kModeLabelHeight, 0);
  const platform::Vec3 screen = camera->worldToScreenPoint(head);
  // A point behind the camera would still project onto the screen, so it is dropped by its depth.
  if (screen.z <= 0) return;
  // Built on the first call and shared by all later ones.
  static const platform::GuiStyle kCentred = [] {
    platform::GuiStyle s;
    s.alignment = platform::TextAnchor::MiddleCenter;
    s.normal.backgroundColor = platform::Color(0, 0, 0, 0.5f);
    return s;
  }();
  constexpr float kWidth = 90, kHeight = 20;
  const platform::Vec2 at = platform::screenToGuiPoint(platform::Vec2(screen), gui->screenSize().y);
  // Centred on the point and resting on it: for a point at (200, 100) the box spans x 155 to 245
  // and y 80 to 100.
  gui->label(platform::Rect{at.x - kWidth / 2, at.y - kHeight, kWidth, kHeight}, modeName(mode), &kCentred);
}

void AiComponent::afterFrame() { mode = currentMode(); }

void AiComponent::onGuiPass() {
  if (showModeLabel) drawModeLabel(*this, currentMode());
}

}  // namespace game::ai
