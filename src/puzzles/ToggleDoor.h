#pragma once
// The toggle doors: one argument-free operation, opendoor, that opens a closed door and
// closes an open one. None of them notices the player; the scene binds opendoor (or Open
// and Close directly) to whatever should work the door: a signal entry, a lock container's
// activation list.
//
// ToggleDoor holds the flag and the choice of direction. AnimatedDoor plays a clip on the
// door and flips the flag only once the clip has run out, so a second opendoor during the
// swing starts the same direction again. NoteDoor shows and hides a note with its pick
// sound, at once.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class AnimationClip;
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class ToggleDoor : public platform::Component {
public:
  static constexpr const char* kTypeName = "ToggleDoor";
  static void reflect(platform::TypeBuilder<ToggleDoor>& t);

  bool dclosed = true;  // the door counts as closed; the start state

  // Opens when counted as closed, closes otherwise.
  void opendoor();

protected:
  ToggleDoor() = default;
  virtual void beginOpening() = 0;
  virtual void beginClosing() = 0;
};

class AnimatedDoor : public ToggleDoor {
public:
  static constexpr const char* kTypeName = "AnimatedDoor";
  static void reflect(platform::TypeBuilder<AnimatedDoor>& t);

  platform::ObjectRef Door;                               // carries the animation component
  std::shared_ptr<platform::AnimationClip> DoorOpenClip;   // field "DoorOpen"
  std::shared_ptr<platform::AnimationClip> DoorCloseClip;  // field "DoorClose"

  // Plays the clip on Door, waits for its length (0 without a clip), then flips the flag.
  platform::Routine Open();
  platform::Routine Close();

protected:
  AnimatedDoor() = default;
  // Right after the flag has flipped.
  virtual void afterOpening() {}
  virtual void afterClosing() {}

private:
  void beginOpening() override;
  void beginClosing() override;
};

class NoteDoor : public ToggleDoor {
public:
  static constexpr const char* kTypeName = "NoteDoor";
  static void reflect(platform::TypeBuilder<NoteDoor>& t);

  platform::ObjectRef Door;     // switched on by every call, so it stays on after the first
  platform::ObjectRef Zapiska;  // the note: shown on opening, hidden on closing
  std::shared_ptr<platform::AudioClip> pickSound;
  platform::Ref<platform::AudioSource> audioEnter;  // plays pickSound on every call

  void Open();
  void Close();

protected:
  NoteDoor() = default;
  // After the pick sound of an opening, before the flag flips.
  virtual void afterOpeningSound() {}

private:
  void beginOpening() override { Open(); }
  void beginClosing() override { Close(); }
};

}  // namespace game
