/*
 * Turns the clip lists of the AI kinds into calls on the animation component, which knows clips by
 * name. Clips are prepared first, then drawn, and the drawn index is what later identifies an
 * action's current clip. Missing clips and components are filtered out here, so callers need no
 * checks.
 */
#include "ai/ai_clips.h"

namespace game::ai {

void prepareClip(platform::Animation* anim, const Clip& clip, platform::WrapMode wrap, float speed) {
  if (!anim || !clip) return;
  // A state already present under this name is reused, and its speed is still overwritten.
  platform::AnimationState* state = anim->state(clip->name());
  if (!state) {
    anim->addClip(clip);
    state = anim->state(clip->name());
  }
  if (!state) return;
  if (wrap != platform::WrapMode::Default) state->setWrapMode(wrap);
  state->setSpeed(speed);
}

void prepareClips(platform::Animation* anim, const ClipList& clips, platform::WrapMode wrap, float speed) {
  for (const Clip& c : clips) prepareClip(anim, c, wrap, speed);
}

bool draw(platform::Random& random, const ClipList& clips, int& chosen) {
  if (clips.empty()) return false;
  // The upper bound is exclusive: a list of three gives 0, 1 or 2.
  chosen = random.range(0, static_cast<int>(clips.size()));
  return true;
}

bool crossFade(platform::Animation* anim, const Clip& clip, float blend) {
  if (!anim || !clip) return false;
  return anim->crossFade(clip->name(), blend);
}

bool crossFadeDrawn(platform::Animation* anim, platform::Random& random, const ClipList& clips, int& chosen,
                    float blend) {
  if (!draw(random, clips, chosen)) return false;
  // The result is ignored: true means that an index was drawn, even if that entry is empty or
  // there is no animation component.
  crossFade(anim, at(clips, chosen), blend);
  return true;
}

void queueDrawn(platform::Animation* anim, platform::Random& random, const ClipList& clips, float blend) {
  // The index stays local, so the action's remembered clip does not change.
  int index = 0;
  if (draw(random, clips, index)) queue(anim, at(clips, index), blend);
}

void queue(platform::Animation* anim, const Clip& clip, float blend) {
  if (anim && clip) anim->crossFadeQueued(clip->name(), blend);
}

void stop(platform::Animation* anim, const Clip& clip) {
  if (anim && clip) anim->stop(clip->name());
}

void stopAll(platform::Animation* anim, const ClipList& clips) {
  for (const Clip& c : clips) stop(anim, c);
}

bool isPlaying(const platform::Animation* anim, const Clip& clip) {
  return anim && clip && anim->isPlaying(clip->name());
}

bool isPlaying(const platform::Animation* anim, const ClipList& clips, int chosen) {
  // An index outside the list yields an empty clip, which counts as not playing.
  return isPlaying(anim, at(clips, chosen));
}

float lengthOf(const Clip& clip) { return clip ? clip->length() : 0.0f; }

}  // namespace game::ai
