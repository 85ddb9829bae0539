#pragma once
// Navigation: a mesh of walkable ground built when a scene loads, agents that walk it, and
// path queries over it (Recast/Detour underneath).
//
// What a scene marks, and how:
//
//   {"name": "Floor", "position": [0, -0.1, 0], "components": [
//      {"type": "BoxCollider", "size": [40, 0.2, 40]},
//      {"type": "NavWalkable"}]},                          // the collider's box is ground
//   {"name": "Mud", "position": [6, 0.05, 0], "components": [
//      {"type": "NavWalkable", "size": [4, 0.1, 4], "area": 3}]},  // its own box, area 3
//   {"name": "Wall", "position": [0, 1.5, 0], "components": [
//      {"type": "NavObstacle", "size": [1, 3, 12]}]},      // solid; carves its volume
//   {"name": "Navigation", "components": [
//      {"type": "NavSettings", "agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.4,
//       "agentSlope": 45, "cellSize": 0.2, "cellHeight": 0.1, "areaCosts": [1, 1, 2],
//       "links": [{"start": [4, 0, 2], "end": [8, -1, 2], "bidirectional": false, "area": 2}]}]},
//   {"name": "Monster", "components": [
//      {"type": "NavAgent", "speed": 2.5, "angularSpeed": 240, "stoppingDistance": 1}]}
//
// - NavWalkable and NavObstacle use their own "center"/"size" box (local to the object,
//   scaled and rotated with it). With "size" left at [0, 0, 0] they take the object's
//   BoxCollider. A walkable box is solid and its top is the ground. NavWalkable may instead
//   list "vertices" (local) and "triangles" (indices). Only active objects and enabled
//   markers count, and only faces flatter than agentSlope become ground.
// - The build settings may also sit in the scene file's settings section, as
//   "settings": {"navigation": {"agentRadius": 0.4, "links": [...]}}, with the same keys as
//   NavSettings; a NavSettings component wins.
// - Link points are world positions; each end must lie within about twice the agent radius
//   of the mesh (it is snapped onto it), or the link is dropped with a warning.
// - Areas 0..15: 0 walkable, 1 not walkable (solid), 2 jump (the default for links), the
//   rest free. An area mask has bit n set to allow area n: kNavWalkableOnly (1) keeps a path
//   on plain ground and off jump links; kNavAllAreas (-1) allows everything.
// - A scene with nothing walkable has no mesh: agents warn once and report Invalid paths.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/navigation/nav_types.h"

namespace platform {

namespace detail {
class NavMesh;
class AgentMotion;
class AgentStepper;
}  // namespace detail

std::vector<std::pair<const char*, NavPathStatus>> enumValues(NavPathStatus*);

// An off-mesh link as written in a scene file (world positions).
struct NavLink {
  static constexpr const char* kRecordName = "NavLink";
  static void reflect(RecordBuilder<NavLink>& r);
  Vec3 start{0.0f};
  Vec3 end{0.0f};
  bool bidirectional = true;  // false: start to end only
  int area = kNavAreaJump;    // 0..15
  NavLinkDesc desc() const { return NavLinkDesc{start, end, bidirectional, area}; }
};

// Marks the object's box (or its own triangles) as ground of an area.
class NavWalkable : public Component {
public:
  static constexpr const char* kTypeName = "NavWalkable";
  static void reflect(TypeBuilder<NavWalkable>& t);
  Vec3 center{0.0f};            // local
  Vec3 size{0.0f};              // local, metres; zero: the object's BoxCollider
  int area = kNavAreaWalkable;  // 0..15
  std::vector<Vec3> vertices;   // local; used instead of the box when not empty
  std::vector<int> triangles;   // three indices into `vertices` per triangle
};

// A solid box that keeps the mesh out of its volume (walls, pillars, furniture).
class NavObstacle : public Component {
public:
  static constexpr const char* kTypeName = "NavObstacle";
  static void reflect(TypeBuilder<NavObstacle>& t);
  Vec3 center{0.0f};  // local
  Vec3 size{0.0f};    // local, metres; zero: the object's BoxCollider
};

// The scene's build settings and off-mesh links; one per scene.
class NavSettings : public Component {
public:
  static constexpr const char* kTypeName = "NavSettings";
  static void reflect(TypeBuilder<NavSettings>& t);
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  std::vector<float> areaCosts;  // per area; missing entries cost 1
  std::vector<NavLink> links;
  NavBuildSettings buildSettings() const;
};

// The link an agent is crossing.
struct NavLinkData {
  bool valid = false;
  Vec3 start{0.0f};  // where the agent got on (the link's end it came from)
  Vec3 end{0.0f};    // where it will land
};

// Walks its object over the navigation mesh. The navigation module moves it once per frame,
// after the frame calls and routines, and writes the object's position and rotation.
// Outside writes to the transform are picked up the next time the agent looks (a short
// move slides over the mesh; a jump elsewhere on the mesh re-places the agent and plans
// its path again). While it crosses a link the crossing owns the position.
class NavAgent : public Component {
public:
  static constexpr const char* kTypeName = "NavAgent";
  static void reflect(TypeBuilder<NavAgent>& t);
  NavAgent();
  ~NavAgent() override;

  // ---- settings (scene fields; may be changed any time) ----
  float speed = 3.5f;            // m/s along the path and over links
  float angularSpeed = 120.0f;   // deg/s, turning about the vertical axis
  float acceleration = 8.0f;     // m/s², both speeding up and braking
  float stoppingDistance = 0.0f; // m; the agent stops once the path's remaining length is within it
  bool autoBraking = true;       // slow down so as to stop at the stopping distance
  float radius = 0.5f;           // m, for avoidance between agents
  float height = 2.0f;           // m
  float baseOffset = 0.0f;       // m from the mesh surface up to the object's position
  int areaMask = kNavAllAreas;   // the areas its paths may use
  bool obstacleAvoidance = true; // steer around nearby agents
  int avoidancePriority = 50;    // 0..99; an agent gives way to lower numbers
  bool updateRotation = true;    // turn to face where it moves

  // ---- path ----
  // Computes the path at once; never resumes a stopped agent. False when no path at all
  // could be made (no mesh, agent or target off the mesh): status Invalid, no path.
  bool setDestination(Vec3 target);
  Vec3 destination() const;  // as last requested
  void resetPath();
  bool hasPath() const;
  bool pathPending() const { return false; }  // paths are computed at once
  NavPathStatus pathStatus() const;
  // Metres along the path from the agent to its end; 0 without a path.
  float remainingDistance() const;
  std::vector<Vec3> pathCorners() const;  // from the agent to the end of its path

  // ---- movement ----
  bool isStopped() const { return isStopped_; }
  void setStopped(bool stopped);
  void stop() { setStopped(true); }    // halts at once, keeping the path
  void resume() { setStopped(false); } // carries on along the path
  // Moves the agent to the nearest mesh point to `position` and plans its path again from
  // there; false (and no move) when no mesh is near.
  bool warp(Vec3 position);
  Vec3 velocity() const;  // m/s over the last frame
  void setVelocity(Vec3 v);  // replaces the current velocity (acceleration carries on from it)
  Vec3 desiredVelocity() const;
  bool isOnMesh() const;

  // ---- off-mesh links ----
  bool isOnOffMeshLink() const;
  NavLinkData currentOffMeshLink() const;

  void onEnable() override;
  void onDisable() override;

private:
  friend class NavigationModule;
  void pushSettings();    // fields -> motion parameters
  void pullState();       // motion -> reflected state
  void syncFromObject();  // picks up outside writes to the transform
  void writeToObject();
  class NavigationModule* nav() const;
  void warnOnce(bool& flag, const std::string& text) const;

  std::unique_ptr<detail::AgentMotion> motion_;
  uint64_t seenPose_ = 0;
  bool isStopped_ = false;
  mutable bool warnedNoModule_ = false, warnedNoMesh_ = false, warnedOffMesh_ = false, warnedDisabled_ = false;
  // Shown in snapshots.
  Vec3 destination_{0.0f};
  bool hasPath_ = false;
  NavPathStatus pathStatus_ = NavPathStatus::Invalid;
  bool onLink_ = false;
  Vec3 velocity_{0.0f};
};

// The navigation subsystem of an engine: owns the mesh and moves the agents.
class NavigationModule : public Module {
public:
  explicit NavigationModule(Engine& e);
  ~NavigationModule() override;
  int order() const override { return 10; }  // before animation in the after-frame phase

  void sceneUnloading() override;
  void sceneLoaded() override;
  void afterFrameCalls() override;

  // ---- the mesh ----
  // Builds the mesh from the active walkable and obstacle components and the settings now
  // in the engine (done at every scene load; call again after moving level geometry).
  void rebuild();
  bool hasMesh() const { return mesh_ != nullptr; }
  const NavBuildStats& lastBuild() const { return stats_; }
  NavBuildSettings settings() const;
  int polygonCount() const;
  NavMeshTriangles debugTriangles() const;  // the surface, for drawing
  std::vector<NavLinkDesc> links() const;   // the connected links, ends on the mesh

  // ---- queries (nothing moves) ----
  NavPath calculatePath(Vec3 from, Vec3 to, int areaMask = kNavAllAreas) const;
  bool calculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& out) const;  // true unless Invalid
  // Nearest point on the mesh within `maxDistance` (a sphere around p).
  std::optional<NavHit> samplePosition(Vec3 p, float maxDistance, int areaMask = kNavAllAreas) const;

  // Whether this scene's mesh was built (agents warn about a missing mesh only then).
  bool builtForScene() const { return built_; }
  detail::NavMesh* mesh() const { return mesh_.get(); }
  Engine& engine() const { return engine_; }

private:
  friend class NavAgent;
  void addAgent(NavAgent* a);
  void removeAgent(NavAgent* a);
  void bindAgent(NavAgent& a);

  Engine& engine_;
  std::unique_ptr<detail::NavMesh> mesh_;
  std::unique_ptr<detail::AgentStepper> stepper_;
  NavBuildStats stats_;
  bool built_ = false;
  std::vector<Ref<NavAgent>> agents_;
  std::vector<NavAgent*> frameAgents_;
  std::vector<detail::AgentMotion*> frameMotions_;
};

// Adds the navigation module to an engine (once; later calls return the same one).
NavigationModule& installNavigation(Engine& e);

}  // namespace platform
