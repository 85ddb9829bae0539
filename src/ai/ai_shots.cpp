/*
 * Runs the firing cycle around two values the caller owns, `ready` and `shots`. takeShot clears
 * `ready` and picks the step; the caller then runs fireShot or reloadGun, and each sets `ready`
 * again as its last act.
 */
#include "ai/ai_shots.h"

#include "ai/ai_clips.h"
#include "ai/ai_voice.h"

namespace game::ai {

ShotStep takeShot(bool& ready, int& shots, int reloadTimes) {
  ready = false;
  // With reloadTimes 3, three requests fire and the fourth reloads; `shots` stays at 3 until
  // reloadGun clears it.
  if (shots >= reloadTimes) return ShotStep::Reload;
  ++shots;
  return ShotStep::Fire;
}

platform::Routine fireShot(platform::Component& shooter, const Body& body, ShotPlan plan,
                           std::function<platform::SceneObject*()> foe, platform::ObjectRef& pro,
                           platform::ObjectRef& fx, bool& ready) {
  queue(body.anim(), plan.rangedClip, plan.blend);
  co_await platform::wait(plan.launchTime * lengthOf(plan.rangedClip));

  if (plan.sfx) oneShot(body.source(), plan.sfx, plan.volume);
  else stop(body.source());
  if (plan.settings.projectileTemplate) {
    platform::SceneObject* origin = body.projectileOrigin.get();
    platform::SceneObject& from = origin ? *origin : shooter.object();
    // Asked only after the wait, so the shot goes to where the foe stands now; null means straight
    // ahead.
    platform::SceneObject* aim = foe();
    pro = launchProjectile(shooter.object(), from, plan.settings, aim ? aim->position() : from.position() + from.forward());
    if (platform::SceneObject* muzzle = plan.muzzleTemplate.get(); muzzle && !fx)
      fx = shooter.engine().spawn(*muzzle, from.position(), from.rotation());
  }

  co_await platform::wait(plan.interval);
  ready = true;
}

platform::Routine reloadGun(const Body& body, Clip clip, float blend, Sound sfx, float volume, int& shots, bool& ready) {
  crossFade(body.anim(), clip, blend);
  if (sfx) play(body.source(), sfx, volume, false);
  else stop(body.source());
  co_await platform::wait(lengthOf(clip));
  shots = 0;
  ready = true;
}

}  // namespace game::ai
