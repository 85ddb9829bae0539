#pragma once
// The loading-screen family: a scene that stays up for a fixed wait and then loads its
// target, in the background (the screen stays until the target is ready) or at once.
// Each member is its own component with its wait and target written into it; nothing is
// settable from the scene.

#include <string>

#include "platform/core/engine.h"

namespace game {

enum class LoadWay { Immediate, Background };

class TimedLoader : public platform::Component {
public:
  static constexpr const char* kTypeName = "TimedLoader";
  static void reflect(platform::TypeBuilder<TimedLoader>&) {}

  double waitSeconds() const { return wait_; }
  const std::string& target() const { return target_; }
  LoadWay way() const { return way_; }

  platform::Routine startTimed() override;

protected:
  TimedLoader(double waitSeconds, std::string target, LoadWay way)
      : wait_(waitSeconds), target_(std::move(target)), way_(way) {}

private:
  double wait_;
  std::string target_;
  LoadWay way_;
};

// Loads `scene` the given way from inside a routine; a background load is awaited, so the
// routine ends when the new scene has replaced the current one.
platform::Routine loadScene(platform::Engine& engine, std::string scene, LoadWay way);

}  // namespace game
