#include "flow/PickupEncounter.h"

#include "platform/audio/audio.h"

namespace game {

void PickupEncounter::reflect(platform::TypeBuilder<PickupEncounter>& t) {
  t.base<DistortionEncounter>();
  t.field("thisObject", &PickupEncounter::thisObject);
  t.field("pickSound", &PickupEncounter::pickSound);
  t.field("audioEnter", &PickupEncounter::audioEnter);
}

void playOn(const platform::Ref<platform::AudioSource>& source, const std::shared_ptr<platform::AudioClip>& clip) {
  platform::AudioSource* s = source.get();
  if (!s) return;
  s->setClip(clip);
  s->play();
}

void PickupEncounter::everyFrame() {
  if (!reach_) return;
  auto d = playerDistance();
  if (!d) return;
  if (*d <= *reach_) takeAway();
  else setFilter(true);
}

void PickupEncounter::takeAway() {
  setFilter(false);
  // The reach step repeats every frame while the player stays in range; restarting the pick
  // sound each time would hold it at its first frame, so a pick sound already under way
  // plays on.
  platform::AudioSource* s = audioEnter.get();
  if (!(s && s->clip() == pickSound && s->isPlaying())) playOn(audioEnter, pickSound);
  engine().destroy(thisObject);
}

}  // namespace game
