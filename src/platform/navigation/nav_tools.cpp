/*
 * Walks an agent through a list of points and logs its progress. start() departs for the first
 * point, and everyFrame() watches the NavAgent, logs link crossings and interval reports, and
 * departs for the next point on arrival. leg_ ties them together: a negative value means there is
 * nothing to watch.
 */
#include "platform/navigation/nav_tools.h"

#include <cstdio>

namespace platform {

namespace {
std::string at(Vec3 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buf;
}
}  // namespace

void NavRouteWalker::reflect(TypeBuilder<NavRouteWalker>& t) {
  t.field("route", &NavRouteWalker::route);
  t.field("loop", &NavRouteWalker::loop);
  t.field("reportInterval", &NavRouteWalker::reportInterval);
  t.state("leg", &NavRouteWalker::leg_);
}

void NavRouteWalker::start() {
  // departFor() uses the agent and indexes the route without checks, so both are tested before it
  // is called.
  if (!getComponent<NavAgent>()) {
    engine().log().warning("NavRouteWalker on \"" + object().name() + "\" needs a NavAgent", object().handle());
    return;
  }
  if (!route.empty()) departFor(0);
}

void NavRouteWalker::departFor(int index) {
  NavAgent* agent = getComponent<NavAgent>();
  leg_ = index;
  sinceReport_ = 0;
  Vec3 target = route[static_cast<size_t>(index)];
  // Must come before the log line, whose distance and status describe the new path.
  agent->setDestination(target);
  char len[32];
  std::snprintf(len, sizeof len, "%.1f", agent->remainingDistance());
  engine().log().log(object().name() + ": walking to point " + std::to_string(index + 1) + " " + at(target) + ", path " +
                         navPathStatusName(agent->pathStatus()) + ", " + len + " m",
                     object().handle());
}

void NavRouteWalker::everyFrame() {
  NavAgent* agent = getComponent<NavAgent>();
  if (!agent || leg_ < 0) return;
  Log& log = engine().log();
  // Logs only when the state changes, not on each frame of a crossing.
  if (agent->isOnOffMeshLink() != onLink_) {
    onLink_ = agent->isOnOffMeshLink();
    if (onLink_) {
      NavLinkData l = agent->currentOffMeshLink();
      log.log(object().name() + ": crossing an off-mesh link from " + at(l.start) + " to " + at(l.end), object().handle());
    } else {
      log.log(object().name() + ": off the link at " + at(object().position()), object().handle());
    }
  }
  if (reportInterval > 0 && (sinceReport_ += engine().time().deltaTime) >= reportInterval) {
    sinceReport_ = 0;
    char left[32];
    std::snprintf(left, sizeof left, "%.1f", agent->remainingDistance());
    log.log(object().name() + ": at " + at(object().position()) + ", " + left + " m to go", object().handle());
  }
  // Not an arrival while crossing a link. The 0.05 m is slack: a stopping distance of 0.5 counts
  // as reached at 0.55 m.
  if (!agent->hasPath() || onLink_ || agent->remainingDistance() > agent->stoppingDistance + 0.05f) return;
  log.log(object().name() + ": reached point " + std::to_string(leg_ + 1) + " at " + at(object().position()),
          object().handle());
  // With three points, leg 2 is the last: 3 < 3 fails, so the walk restarts at 0 or ends with -1.
  if (leg_ + 1 < static_cast<int>(route.size())) departFor(leg_ + 1);
  else if (loop) departFor(0);
  else {
    leg_ = -1;
    log.log(object().name() + ": route done", object().handle());
  }
}

COGMARCH_REGISTER(NavRouteWalker)

}  // namespace platform
