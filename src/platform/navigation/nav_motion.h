#pragma once
// Inner layer: one agent's place on the mesh, its path and its motion, and the stepper that
// moves all agents of a mesh together (steering, braking, links, turning, avoidance).
// The NavAgent component owns an AgentMotion and copies its settings into `params`.

#include <memory>
#include <vector>

#include <DetourPathCorridor.h>

#include "platform/navigation/nav_mesh.h"

namespace platform::detail {

struct AgentParams {
  float speed = 3.5f;          // m/s along the path and over links
  float angularSpeed = 120.0f; // deg/s, turning about the vertical axis only
  float acceleration = 8.0f;   // m/s², speeding up and braking
  float stoppingDistance = 0;  // m before the end of the path where the agent stops
  float radius = 0.5f;         // m, for avoidance between agents
  float height = 2.0f;         // m
  bool autoBraking = true;     // slow down so as to stop at the stopping distance
  bool updateRotation = true;  // turn to face the way it moves
  bool avoidance = true;       // steer around and push apart from nearby agents
  int avoidancePriority = 50;  // 0..99; an agent ignores neighbours with a higher number
  int areaMask = kNavAllAreas;
};

class AgentMotion {
public:
  AgentMotion();
  ~AgentMotion();
  AgentMotion(const AgentMotion&) = delete;
  AgentMotion& operator=(const AgentMotion&) = delete;

  AgentParams params;

  // ---- place on a mesh ----
  // A new mesh (or none): the place and the path on the old one are dropped, the requested
  // destination is kept so that the owner can ask for it again.
  void bind(NavMesh* mesh);
  NavMesh* mesh() const { return mesh_; }
  // Puts the agent on the nearest mesh point to p; false when there is no mesh nearby.
  bool place(Vec3 p);
  bool isPlaced() const { return placed_; }
  // Someone else moved the agent's object to p: slide there over the mesh, or jump there
  // (and plan again) when p is on the mesh but not reachable by sliding.
  void follow(Vec3 p);

  // ---- path ----
  NavPathStatus setDestination(Vec3 target);  // computes the whole path now
  void resetPath();
  bool hasPath() const { return hasPath_; }
  NavPathStatus pathStatus() const { return status_; }
  bool hasDestination() const { return wantsDestination_; }
  Vec3 destination() const { return destination_; }  // as requested
  Vec3 pathEnd() const;                               // where the path really ends
  // Metres along the path from the agent to its end; 0 without a path.
  float remainingDistance() const;
  void pathCorners(std::vector<Vec3>& out) const;  // from the agent's position to the end

  // ---- off-mesh links ----
  bool isOnLink() const { return onLink_; }
  Vec3 linkStart() const { return linkStart_; }  // in the direction of travel
  Vec3 linkEnd() const { return linkEnd_; }

  // ---- state the stepper writes and the owner reads ----
  Vec3 position{0.0f};  // on the mesh surface (or on a link)
  Quat rotation{1, 0, 0, 0};
  Vec3 velocity{0.0f};  // m/s, actual motion of the last step
  Vec3 desiredVelocity{0.0f};
  bool stopped = false;

private:
  friend class AgentStepper;
  const dtQueryFilter& filter() const;
  void replanIfWanted();

  NavMesh* mesh_ = nullptr;
  dtPathCorridor corridor_;
  mutable dtQueryFilter filter_;
  mutable int filterMask_ = 0;
  mutable const NavMesh* filterMesh_ = nullptr;
  bool placed_ = false;
  bool hasPath_ = false;
  bool wantsDestination_ = false;
  NavPathStatus status_ = NavPathStatus::Invalid;
  Vec3 destination_{0.0f};

  bool onLink_ = false;
  Vec3 linkFrom_{0.0f}, linkStart_{0.0f}, linkEnd_{0.0f};
  float linkTravelled_ = 0;
  float prevLinkDistance_ = -1;  // distance to the link start last step, to notice being stuck
};

// The agents of one step sorted into square cells by where they stand, rebuilt every step:
// a neighbour query looks only at the cells around it, whatever the crowd's size.
class NeighbourGrid {
public:
  // Files agent i at (x[i], z[i]) when used[i]; `reach` is the largest radius among them.
  void build(const std::vector<Vec3>& at, const std::vector<char>& used, float reach);
  // Calls fn(i) for every filed agent whose disc may reach into the rectangle, nearest cells
  // first by rows; agents far outside are never visited.
  template <class Fn>
  void query(float minX, float minZ, float maxX, float maxZ, Fn&& fn) const {
    if (items_.empty()) return;
    int x0 = cellX(minX - reach_), x1 = cellX(maxX + reach_);
    int z0 = cellZ(minZ - reach_), z1 = cellZ(maxZ + reach_);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        size_t c = static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x);
        for (uint32_t k = start_[c]; k < start_[c + 1]; ++k) fn(items_[k]);
      }
  }

private:
  int cellX(float x) const;
  int cellZ(float z) const;
  float originX_ = 0, originZ_ = 0, inv_ = 1, reach_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> start_;  // per cell, where its agents begin in items_; one extra at the end
  std::vector<uint32_t> items_;
  std::vector<uint32_t> cellOf_;
};

// Moves a set of agents sharing one mesh by one frame.
class AgentStepper {
public:
  AgentStepper();
  ~AgentStepper();
  void step(const std::vector<AgentMotion*>& agents, float dt);

private:
  struct Work;
  void plan(AgentMotion& a, Work& w, float dt);
  void avoid(const std::vector<AgentMotion*>& agents, size_t i);
  void stepLink(AgentMotion& a, float dt);
  std::vector<Work> work_;
  NeighbourGrid grid_;
  std::vector<Vec3> gridAt_;
  std::vector<char> gridUsed_;
  std::vector<std::pair<float, uint32_t>> near_;  // candidates of one query, by squared distance
};

}  // namespace platform::detail
