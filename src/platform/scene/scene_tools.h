#pragma once
// Small engine-level components for demo and test scenes: a ticker that logs a line at a
// fixed interval, and a timer that loads a scene.

#include <string>

#include "platform/core/component.h"

namespace platform {

class TimedLog : public Component {
public:
  static constexpr const char* kTypeName = "TimedLog";
  static void reflect(TypeBuilder<TimedLog>& t);
  std::string text = "tick";
  float interval = 1.0f;  // seconds of game time between lines
  int count = 0;          // lines to write; 0: no end
  Routine startTimed() override;

private:
  int written_ = 0;
};

class TimedSceneLoad : public Component {
public:
  static constexpr const char* kTypeName = "TimedSceneLoad";
  static void reflect(TypeBuilder<TimedSceneLoad>& t);
  std::string scene;
  float delay = 1.0f;
  bool background = false;
  Routine startTimed() override;
};

}  // namespace platform
