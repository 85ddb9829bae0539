#pragma once
// How the AI kinds play their clips on the model: by the clip's name, with a cross-fade
// time; one clip drawn at random from an action's list and remembered as that action's
// current clip; a clip that is missing (no list entry, no model) never counts as playing.
// Every call accepts a missing animation component and then does nothing.

#include <memory>
#include <vector>

#include "ai/settings/animation_clips.h"
#include "platform/animation/animation.h"
#include "platform/core/random.h"

namespace game::ai {

// Gives the model a state for `clip` (added when the animation lacks one), the wrap mode
// (Default leaves the authored one) and the playback speed.
void prepareClip(platform::Animation* anim, const Clip& clip, platform::WrapMode wrap, float speed);
void prepareClips(platform::Animation* anim, const ClipList& clips, platform::WrapMode wrap, float speed);

// Draws an index uniformly from the list into `chosen`; false (chosen untouched) when empty.
bool draw(platform::Random& random, const ClipList& clips, int& chosen);
// The list's entry at `chosen`, or an empty one (clip and sound lists alike).
template <class T>
const std::shared_ptr<T>& at(const std::vector<std::shared_ptr<T>>& list, int chosen) {
  static const std::shared_ptr<T> kNone;
  if (chosen < 0 || static_cast<size_t>(chosen) >= list.size()) return kNone;
  return list[static_cast<size_t>(chosen)];
}

bool crossFade(platform::Animation* anim, const Clip& clip, float blend);
// Draws a clip of the list and cross-fades to it; false when the list is empty.
bool crossFadeDrawn(platform::Animation* anim, platform::Random& random, const ClipList& clips, int& chosen,
                    float blend);
// Queues a clip drawn from the list (not remembered) to follow what plays now.
void queueDrawn(platform::Animation* anim, platform::Random& random, const ClipList& clips, float blend);
void queue(platform::Animation* anim, const Clip& clip, float blend);
void stop(platform::Animation* anim, const Clip& clip);
void stopAll(platform::Animation* anim, const ClipList& clips);

bool isPlaying(const platform::Animation* anim, const Clip& clip);
// Whether the current clip of the action (entry `chosen`) is playing.
bool isPlaying(const platform::Animation* anim, const ClipList& clips, int chosen);
// Seconds of the clip as authored; 0 for none.
float lengthOf(const Clip& clip);

}  // namespace game::ai
