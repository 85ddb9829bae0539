#pragma once
// Navigation helpers for demo and test scenes: a walker that sends its agent along a route
// of points and logs how it gets on (departures, links, arrivals), so that a headless run's
// event log shows what the agent did.

#include <vector>

#include "platform/navigation/navigation.h"

namespace platform {

class NavRouteWalker : public Component {
public:
  static constexpr const char* kTypeName = "NavRouteWalker";
  static void reflect(TypeBuilder<NavRouteWalker>& t);
  std::vector<Vec3> route;   // world points, walked in order
  bool loop = false;         // start again from the first point after the last
  float reportInterval = 0;  // s between "on the way" lines; 0: none
  void start() override;
  void everyFrame() override;

private:
  void departFor(int index);
  int leg_ = -1;  // index into route of the current destination; -1 when done
  bool onLink_ = false;
  float sinceReport_ = 0;
};

}  // namespace platform
