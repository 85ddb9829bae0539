/*
 * Supplies what is particular to the aggressive creature and leaves its behaviour to HostileMind,
 * which is instantiated here for this class and AggressiveKind. The type's fields and state are
 * exposed through reflect.
 */
#include "ai/AdvancedAiNpcAggressive.h"

#include "ai/ai_hostile_actions.h"

namespace game {

namespace ai {

void AggressiveKind::warnAboutLayers(platform::Component& ai, const laye& layers, const platform::SceneObject*) {
  const std::string& name = ai.object().name();
  const platform::ObjectRef self(&ai.object());
  // A layer of 0 counts as unassigned. The two checks are independent, so one creature can log
  // both warnings.
  if (layers.viewObstructionLayer == 0)
    ai.engine().log().warning("You did not assign view's obstruction layer to AI: )" + name, self);
  if (layers.targetUniqueLayer == 0)
    ai.engine().log().warning("You did not assign the target's unique layer for AI: " + name, self);
}

template class HostileMind<AdvancedAiNpcAggressive, AggressiveKind>;

}  // namespace ai

void AdvancedAiNpcAggressive::reflect(platform::TypeBuilder<AdvancedAiNpcAggressive>& t) {
  // The shared fields go in first, then those this class adds.
  reflectShared(t);
  t.field("navigationMovement", &AdvancedAiNpcAggressive::navigationMovement);
  t.state<bool>("isNpc", &AdvancedAiNpcAggressive::isNpc);
  t.state<ai::Roster<AdvancedAiNpcAggressive>>("aggressives", &AdvancedAiNpcAggressive::aggressives);
}

}  // namespace game

COGMARCH_REGISTER(game::AdvancedAiNpcAggressive)
