#pragma once
// Small engine-level components for demo and test scenes: a ticker that logs a line at a
// fixed interval, a timer that loads a scene, and a logger of what happens to an object.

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

// Logs what happens to its object: bodies entering and leaving its trigger volume,
// collisions, and pointer presses and clicks. For demo scenes and scripted checks.
class EventLogger : public Component {
public:
  static constexpr const char* kTypeName = "EventLogger";
  static void reflect(TypeBuilder<EventLogger>& t);
  void onVolumeEnter(Collider& other) override;
  void onVolumeLeave(Collider& other) override;
  void onContactBegin(const Collision& c) override;
  void onPointerDown() override;
  void onPointerClick() override;
};

}  // namespace platform
