#pragma once
// What a creature is doing, in one word. The AI kinds keep their behaviour in flags; each
// kind reads its mode off those flags alone (the functions below are pure and decide
// nothing), shows it in snapshots as its state "mode", and, when a scene switches its
// `showModeLabel` on, writes it in a small label over the creature's head.

#include <utility>
#include <vector>

#include "ai/ai_body.h"
#include "platform/core/engine.h"

namespace game::ai {

enum class Mode { Idle, Wander, Patrol, Chase, Search, Attack, Hunt, Hit, Turn, Retreat, Wounded, Flee, Follow, Dead };
std::vector<std::pair<const char*, Mode>> enumValues(Mode*);
const char* modeName(Mode m);  // "idle", "chase", ...

// The hostile monster and the aggressive creature.
struct HostileFlags {
  bool dead = false;          // isDead
  bool hit = false;           // isHit
  bool turning = false;       // rotateUpdate, or turning toward a defender
  bool retreating = false;    // isretreat
  bool toRetreatPoint = false;  // canMesure
  bool attacking = false;     // a blow, a shot or a reload under way (an attack switch clear)
  bool huntingAlly = false;   // goCompanion
  bool exited = false;        // isExited: the target is outside the awareness sphere
  bool neutral = false;       // isNpc: not provoked yet (it never looks for the target)
  bool searching = false;     // gosearch
  bool sighted = false;       // cancheck: the target was seen since the last search ended
  bool lookupDone = false;    // onetimecheck cleared: sight was lost and the search began
  bool idle = false;          // isIdle
  bool wandering = false;     // wanderingSwitch clear
  bool patrolling = false;    // waypointSwitch clear
};
Mode hostileMode(const HostileFlags& f);

// The passive creature.
struct PassiveFlags {
  bool dead = false;       // isDead
  bool hit = false;        // isHit
  bool turning = false;    // rotateUpdate
  bool fleeing = false;    // fleeSwitch
  bool wandering = false;  // wanderingSwitch clear
};
Mode passiveMode(const PassiveFlags& f);

// The defender.
struct DefenderFlags {
  bool dead = false;       // isDead
  bool hit = false;        // isHit
  bool turning = false;    // rotateUpdate
  bool fighting = false;   // isAttacking
  bool striking = false;   // a blow, a shot or a reload under way (an attack switch clear)
  bool following = false;  // followSwitch
};
Mode defenderMode(const DefenderFlags& f);

// The companion.
struct CompanionFlags {
  bool dead = false;     // isDead
  bool hit = false;      // isHit
  bool staying = true;   // followSwitch (set: stay)
};
Mode companionMode(const CompanionFlags& f);

// Metres above a creature's feet at which its label stands.
inline constexpr float kModeLabelHeight = 2.3f;
// Writes the mode over the creature through the main camera, from a GUI pass; nothing when
// there is no camera or the creature is behind it.
void drawModeLabel(const platform::Component& creature, Mode mode);

// What every AI kind is as a component: a creature that reads its mode off its flags after
// each frame (its state "mode") and, while `showModeLabel` is on, writes it over its head.
class AiComponent : public platform::Component, public Creature {
public:
  bool showModeLabel = false;  // writes the current mode over the creature

  virtual Mode currentMode() const = 0;
  void afterFrame() override;
  void onGuiPass() override;

protected:
  template <class T>
  static void reflectMode(platform::TypeBuilder<T>& t) {
    t.template field<bool>("showModeLabel", &AiComponent::showModeLabel);
    t.template state<Mode>("mode", &AiComponent::mode);
  }

  Mode mode = Mode::Idle;
};

}  // namespace game::ai
