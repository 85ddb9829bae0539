#pragma once
// A terminal hacked by standing next to it: while the player stays in its volume the
// terminal's own Health drains, and a progress clip on a child shows how far the hack has
// come. The health's damage and death signals are wired in the scene to OnHacking and
// OnHackingCompleted; the completed hack's consequences are scene content too.

#include "platform/core/engine.h"

namespace platform {
class Animation;
class Collider;
}  // namespace platform

namespace game {

class Health;

class TerminalHack : public platform::Component {
public:
  static constexpr const char* kTypeName = "TerminalHack";
  static void reflect(platform::TypeBuilder<TerminalHack>& t);

  void OnHacking();            // on, and the progress follows the health
  void OnHackingCompleted();   // own sound, progress clip stopped, off
  void UpdateHackingProgress();

  void onCreate() override;
  void start() override;
  void everyFrame() override;
  void onVolumeStay(platform::Collider& other) override;

private:
  platform::Ref<Health> health;
  platform::Ref<platform::Animation> animationComp;
};

}  // namespace game
