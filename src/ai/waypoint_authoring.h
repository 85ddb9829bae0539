#pragma once
// Laying out a patrol route from an AI: a group object (named by the AI's waypointsGroup)
// whose children "WP0", "WP1", ... are the patrol points in order. Each new point goes 1 m
// ahead of the AI (the first) or of the point added before it, along that point's forward
// axis. The hostile and the aggressive AI offer these as authoring commands.

#include <string>

#include "platform/core/engine.h"

namespace game::ai {

class WaypointAuthoring {
public:
  static constexpr const char* kPointPrefix = "WP";
  // Read-only in snapshots, as part of the AI that lays the route out.
  static constexpr const char* kRecordName = "WaypointAuthoring";
  static void reflect(platform::RecordBuilder<WaypointAuthoring>& r);

  // Adds a point; with `waypointsMode` false only logs `modeWarning`. Returns the point.
  platform::SceneObject* addWay(platform::Component& ai, bool waypointsMode, const std::string& modeWarning,
                                const std::string& groupName);
  // Destroys the last added point (found by name in the group); nothing when none was added.
  void deleteLast(platform::Engine& engine, const std::string& groupName);
  // Destroys the whole group and starts counting again.
  void reset(platform::Engine& engine, const std::string& groupName);
  // Gives the group found under the name used last the name `groupName`.
  void rename(platform::Engine& engine, const std::string& groupName);

  int count() const { return count_; }

private:
  std::string previousName_;
  platform::ObjectRef last_;
  platform::Vec3 lastPosition_{0.0f};
  int count_ = 0;
};

}  // namespace game::ai
