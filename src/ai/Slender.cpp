#include "ai/Slender.h"

namespace game {

void Slender::reflect(platform::TypeBuilder<Slender>& t) {
  t.field("NoKill", &Slender::NoKill);
  t.field("coolDown", &Slender::coolDown);
  t.state("target", &Slender::target);
  t.state("teg", &Slender::teg);
  t.state("rand", &Slender::rand);
  t.state("attackTimer", &Slender::attackTimer);
  t.state("jumps", &Slender::jumps_);
}

void Slender::onCreate() { myTransform = object().handle(); }

void Slender::start() {
  attackTimer = 0;
  if (coolDown == 0) coolDown = 1;
}

void Slender::everyPhysicsStep() {
  if (!NoKill) {
    moveTo(kKillTag);
    attackTimer = coolDown;
    return;
  }
  if (attackTimer > 0) attackTimer -= engine().time().deltaTime;
  // The steps' times rarely add up to the cool-down exactly: overshooting counts as due.
  if (attackTimer < 0) attackTimer = 0;
  if (attackTimer == 0) teleport();
}

void Slender::teleport() {
  rand = engine().random().range(1, kPoints + 1);
  teg = kPointTag + std::to_string(rand);
  moveTo(teg);
  attackTimer = coolDown;
  ++jumps_;
}

void Slender::moveTo(const std::string& tag) {
  platform::SceneObject* point = engine().findWithTag(tag);
  target = point ? point->handle() : platform::ObjectRef();
  if (point) {
    object().setPosition(point->position());
    return;
  }
  // A missing point is a gap in the level: the stalker waits where it is and says so once.
  const unsigned bit = tag == kKillTag ? 1u : 1u << rand;
  if (warnedTags_ & bit) return;
  warnedTags_ |= bit;
  engine().log().warning("The stalker finds no point tagged " + tag + ": " + object().name(),
                         platform::ObjectRef(&object()));
}

}  // namespace game

COGMARCH_REGISTER(game::Slender)
