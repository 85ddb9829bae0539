/*
 * Creates, removes and renames the objects of a patrol route. The scene itself holds the route;
 * this class keeps only a counter, the last point and the last group name, and finds everything
 * else by name. Point names come from the counter, so the children of the group and count_ have to
 * stay in step.
 */
#include "ai/waypoint_authoring.h"

namespace game::ai {

void WaypointAuthoring::reflect(platform::RecordBuilder<WaypointAuthoring>& r) {
  r.state("previousName", &WaypointAuthoring::previousName_);
  r.state("lastAdded", &WaypointAuthoring::last_);
  r.state("lastAddedPosition", &WaypointAuthoring::lastPosition_);
  r.state("added", &WaypointAuthoring::count_);
}

platform::SceneObject* WaypointAuthoring::addWay(platform::Component& ai, bool waypointsMode,
                                                 const std::string& modeWarning, const std::string& groupName) {
  platform::Engine& engine = ai.engine();
  if (!waypointsMode) {
    engine.log().warning(modeWarning, platform::ObjectRef(&ai.object()));
    return nullptr;
  }
  previousName_ = groupName;
  platform::SceneObject* group = engine.find(groupName);
  // The group is made on demand, so the first point needs no setup.
  if (!group) group = engine.createObject(groupName);
  platform::SceneObject* point = engine.createObject(kPointPrefix + std::to_string(count_));
  platform::Vec3 at;
  // The counter is tested first, so after a reset the route starts at the AI again, whatever last_
  // still refers to. If last_ yields no object, the position stored for it is used instead.
  if (count_ == 0) at = ai.object().position() + ai.object().forward();
  else if (platform::SceneObject* before = last_.get()) at = before->position() + before->forward();
  else at = lastPosition_;
  point->setPosition(at);
  point->setParent(group, true);
  ++count_;
  last_ = point;
  lastPosition_ = at;
  return point;
}

void WaypointAuthoring::deleteLast(platform::Engine& engine, const std::string& groupName) {
  if (count_ == 0) return;
  // The newest point carries count_ - 1: with three points that is WP2. The counter drops even if
  // the group or the point isn't found.
  if (platform::SceneObject* group = engine.find(groupName))
    if (platform::SceneObject* point = group->findChild(kPointPrefix + std::to_string(count_ - 1)))
      engine.destroyNow(point);
  --count_;
}

void WaypointAuthoring::reset(platform::Engine& engine, const std::string& groupName) {
  if (platform::SceneObject* group = engine.find(groupName)) engine.destroyNow(group);
  count_ = 0;
}

void WaypointAuthoring::rename(platform::Engine& engine, const std::string& groupName) {
  if (platform::SceneObject* group = engine.find(previousName_)) group->setName(groupName);
  // Updated even when no group was found, so the next rename searches under this name.
  previousName_ = groupName;
}

}  // namespace game::ai
