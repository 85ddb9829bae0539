/*
 * Keeps agents on a Detour navigation mesh, finds their paths and moves them one frame at a time.
 * An AgentMotion holds a path corridor whose first polygon is where the agent stands, or where it
 * will land while it crosses a link; placing, following and asking for a destination rewrite that
 * corridor. AgentStepper::step() then works in passes over the whole set, because avoidance needs
 * the plans of the others: plan, avoid, integrate, push apart, move over the mesh. The passes
 * share one Work record per agent, and NeighbourGrid supplies the nearby agents for the two passes
 * that need them.
 */
#include "platform/navigation/nav_motion.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

constexpr int kCorners = 4;            // corners looked at while steering
constexpr float kArriveEpsilon = 1e-3f;
constexpr float kAvoidHorizon = 1.0f;  // s of look-ahead between agents
// Neighbours weighed by avoidance, the nearest ones: in a dense crowd the ones further off
// are behind these and cannot be reached within the look-ahead without passing them.
constexpr int kMaxNeighbours = 8;
constexpr float kGridCell = 2.0f;  // m, the neighbour grid's cells before it coarsens

Vec3 toVec(const float* p) { return Vec3(p[0], p[1], p[2]); }
Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }
float dist2D(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Yaw in degrees of the rotated +Z axis: 0 faces +Z and 90 faces +X. Looking straight up or down
// has no heading and gives 0.
float yawOf(Quat q) {
  Vec3 f = q * Vec3(0, 0, 1);
  if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0.0f;
  return std::atan2(f.x, f.z) * kRad2Deg;
}

// Turns about the vertical axis toward `dir` by at most `maxDegrees`.
Quat turnToward(Quat current, Vec3 dir, float maxDegrees) {
  if (std::abs(dir.x) < 1e-6f && std::abs(dir.z) < 1e-6f) return current;
  float from = yawOf(current);
  float to = std::atan2(dir.x, dir.z) * kRad2Deg;
  float delta = deltaAngle(from, to);
  Vec3 up = current * Vec3(0, 1, 0);
  // The result is rebuilt from yaw alone, so a tilted agent is levelled at once, even when it
  // already faces the right way. Only the yaw change is limited: 120 deg/s over 0.02 s allows 2.4
  // degrees.
  bool level = up.y > 0.9999f;
  if (std::abs(delta) < 1e-3f && level) return current;
  float step = std::clamp(delta, -maxDegrees, maxDegrees);
  return glm::angleAxis((from + step) * kDeg2Rad, Vec3(0, 1, 0));
}

// Earliest time t >= 0 at which two discs, `d` apart and closing at relative velocity `w`,
// touch (combined radius r); 0 when already touching and closing; +inf when never.
float timeToCollision(Vec3 d, Vec3 w, float r) {
  // Solves |d - w*t| = r, that is a*t² - 2*b*t + c = 0, for its smaller root. With d = (5, 0, 0),
  // w = (2, 0, 0) and r = 1: a = 4, b = 10, c = 24, disc = 4, so t = (10 - 2) / 4 = 2 s.
  float a = w.x * w.x + w.z * w.z;
  float b = d.x * w.x + d.z * w.z;
  float c = d.x * d.x + d.z * d.z - r * r;
  // Already overlapping: only closing counts as a collision, so a velocity that leads out of the
  // overlap carries no penalty.
  if (c < 0) return b > 0 ? 0.0f : INFINITY;
  if (a < 1e-9f || b <= 0) return INFINITY;
  float disc = b * b - a * c;
  if (disc < 0) return INFINITY;
  return (b - std::sqrt(disc)) / a;
}

}  // namespace

// ---- AgentMotion -------------------------------------------------------------------------

AgentMotion::AgentMotion() { corridor_.init(NavMesh::kMaxPathPolys); }
AgentMotion::~AgentMotion() = default;

// Rebuilds the cached filter only when the mesh or the area mask differs from the last call, so a
// change to params.areaMask takes effect at the next query. Callers check that there is a mesh
// first.
const dtQueryFilter& AgentMotion::filter() const {
  if (filterMesh_ != mesh_ || filterMask_ != params.areaMask) {
    mesh_->makeFilter(params.areaMask, filter_);
    filterMesh_ = mesh_;
    filterMask_ = params.areaMask;
  }
  return filter_;
}

void AgentMotion::bind(NavMesh* mesh) {
  mesh_ = mesh;
  // Forces the filter to be rebuilt even if the same mesh pointer is bound again.
  filterMesh_ = nullptr;
  placed_ = false;
  hasPath_ = false;
  onLink_ = false;
  status_ = NavPathStatus::Invalid;
  corridor_.reset(0, &position.x);
}

// Drops the old place before searching, so a failure leaves the agent unplaced with its position
// untouched. A success snaps the position to the mesh and starts a corridor of one polygon; the
// path is gone either way.
bool AgentMotion::place(Vec3 p) {
  placed_ = false;
  hasPath_ = false;
  onLink_ = false;
  if (!mesh_) return false;
  dtPolyRef ref;
  Vec3 at;
  // Grows with the agent but has a floor for tiny ones: radius 0.5 and height 2 give (1, 2, 1).
  Vec3 ext(std::max(params.radius * 2.0f, 0.5f), std::max(params.height, 1.0f), std::max(params.radius * 2.0f, 0.5f));
  if (!mesh_->nearest(p, ext, filter(), ref, at)) return false;
  corridor_.reset(ref, &at.x);
  position = at;
  placed_ = true;
  return true;
}

void AgentMotion::replanIfWanted() {
  if (wantsDestination_) setDestination(destination_);
}

void AgentMotion::follow(Vec3 p) {
  if (!mesh_) {
    position = p;
    return;
  }
  // When placing fails the raw position is still kept, since setDestination() tries to place the
  // agent from it later.
  if (!placed_) {
    if (place(p)) replanIfWanted();
    else position = p;
    return;
  }
  if (onLink_) return;  // the crossing owns the position until it lands
  // Slides from the old position toward p along the surface, stopping at mesh borders, and adjusts
  // the corridor's polygons to match.
  corridor_.movePosition(&p.x, &mesh_->query(), &filter());
  Vec3 got = toVec(corridor_.getPos());
  if (dist2D(got, p) > 0.01f) {
    // Not reached by sliding: if p itself is on the mesh, it was a jump (a teleport, a
    // respawn), so start again from there.
    dtPolyRef ref;
    Vec3 at;
    Vec3 ext(std::max(params.radius, 0.1f), std::max(params.height * 0.5f, 0.5f), std::max(params.radius, 0.1f));
    // Jump only if the mesh has a point more than 1 cm nearer to p than sliding got. With the
    // slide ending 0.30 m from p, a point 0.05 m away causes a jump, while one 0.295 m away does
    // not: p is then simply off the mesh.
    if (mesh_->nearest(p, ext, filter(), ref, at) && dist2D(at, p) + 0.01f < dist2D(got, p)) {
      // This cuts the corridor to one polygon, so a path that was being followed has to be planned
      // again.
      corridor_.reset(ref, &at.x);
      got = at;
      position = got;
      if (hasPath_) replanIfWanted();
      return;
    }
  }
  position = got;
  // Without a path the target moves along with the agent; otherwise the corridor would keep a
  // trail of polygons back to where it stood before.
  if (!hasPath_) corridor_.reset(corridor_.getFirstPoly(), &position.x);
}

// Records the wish before anything can fail, so replanIfWanted() can ask again later. Any failure
// returns Invalid with no path; an agent not yet placed is first placed from its current position.
NavPathStatus AgentMotion::setDestination(Vec3 target) {
  destination_ = target;
  wantsDestination_ = true;
  hasPath_ = false;
  status_ = NavPathStatus::Invalid;
  if (!mesh_ || (!placed_ && !place(position))) return status_;
  const dtQueryFilter& f = filter();
  dtPolyRef endRef;
  Vec3 end;
  if (!mesh_->nearest(target, mesh_->searchExtents(), f, endRef, end)) {
    // Shrinks the corridor to where the agent stands. During a crossing it is left alone, because
    // it describes the ground beyond the link.
    if (!onLink_) corridor_.reset(corridor_.getFirstPoly(), corridor_.getPos());
    return status_;
  }
  dtPolyRef* polys = mesh_->pathScratch();
  int n = 0;
  // The search starts from the corridor rather than from `position`: during a crossing the
  // corridor already stands at the link's far end, so the new path continues from the landing
  // point.
  dtStatus st = mesh_->query().findPath(corridor_.getFirstPoly(), endRef, corridor_.getPos(), &end.x, &f, polys, &n,
                                        NavMesh::kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) {
    if (!onLink_) corridor_.reset(corridor_.getFirstPoly(), corridor_.getPos());
    return status_;
  }
  // Partial when Detour says so or when the last polygon is not the wanted one. The end is then
  // moved to the nearest point of the last polygon reached, so the corridor's target lies inside
  // its own path.
  bool partial = (st & DT_PARTIAL_RESULT) || polys[n - 1] != endRef;
  if (partial) {
    float c[3];
    if (dtStatusSucceed(mesh_->query().closestPointOnPoly(polys[n - 1], &end.x, c, nullptr))) end = toVec(c);
  }
  // The polygon limit of the search is the one the corridor was initialised with, so the result
  // fits.
  corridor_.setCorridor(&end.x, polys, n);
  hasPath_ = true;
  status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  // A negative value means no earlier distance; one left from the old path could make the agent
  // look stuck at a link of the new one.
  prevLinkDistance_ = -1;
  return status_;
}

void AgentMotion::resetPath() {
  hasPath_ = false;
  wantsDestination_ = false;
  status_ = NavPathStatus::Invalid;
  // An agent in mid-link is still carried to the far end by stepLink(), which does not need a
  // path.
  if (placed_ && !onLink_) corridor_.reset(corridor_.getFirstPoly(), corridor_.getPos());
}

Vec3 AgentMotion::pathEnd() const { return hasPath_ ? toVec(corridor_.getTarget()) : position; }

float AgentMotion::remainingDistance() const {
  if (!hasPath_ || !mesh_) return 0.0f;
  float d = 0;
  Vec3 from = position;
  // On a link the way left is the rest of the approach and the crossing, plus the corridor beyond.
  // With 1 m to the start, a 4 m link and 2 m travelled, 3 m are added to the corridor's length.
  if (onLink_) {
    float total = glm::distance(linkFrom_, linkStart_) + glm::distance(linkStart_, linkEnd_);
    d = std::max(0.0f, total - linkTravelled_);
    from = toVec(corridor_.getPos());
  }
  return d + mesh_->straightPathLength(from, toVec(corridor_.getTarget()), corridor_.getPath(),
                                       corridor_.getPathCount());
}

void AgentMotion::pathCorners(std::vector<Vec3>& out) const {
  out.clear();
  if (!hasPath_ || !mesh_) return;
  Vec3 from = position;
  if (onLink_) {
    out.push_back(position);
    // The link's start is listed only while it still lies ahead; the straight path after it begins
    // with the landing point.
    if (linkTravelled_ < glm::distance(linkFrom_, linkStart_)) out.push_back(linkStart_);
    from = linkEnd_;
  }
  std::vector<float> verts(NavMesh::kMaxCorners * 3);
  std::vector<unsigned char> flags(NavMesh::kMaxCorners);
  int nc = 0;
  mesh_->query().findStraightPath(&from.x, corridor_.getTarget(), corridor_.getPath(), corridor_.getPathCount(),
                                  verts.data(), flags.data(), nullptr, &nc, NavMesh::kMaxCorners, 0);
  for (int i = 0; i < nc; ++i) out.push_back(toVec(&verts[static_cast<size_t>(i) * 3]));
}

// ---- NeighbourGrid ------------------------------------------------------------------------

void NeighbourGrid::build(const std::vector<Vec3>& at, const std::vector<char>& used, float reach) {
  // An empty items_ makes query() return at once, so the early return below leaves a grid that
  // finds nobody.
  items_.clear();
  reach_ = reach;
  float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
  size_t count = 0;
  for (size_t i = 0; i < at.size(); ++i) {
    if (!used[i]) continue;
    minX = std::min(minX, at[i].x);
    maxX = std::max(maxX, at[i].x);
    minZ = std::min(minZ, at[i].z);
    maxZ = std::max(maxZ, at[i].z);
    ++count;
  }
  if (count == 0 || !std::isfinite(maxX - minX) || !std::isfinite(maxZ - minZ)) return;
  // Cells no finer than the crowd needs: agents spread far apart get coarser ones rather than
  // a grid that outgrows them.
  float cell = kGridCell;
  // At most about four cells per agent plus 64. Ten agents spread over 100 x 100 m have a budget
  // of 104: cells of 2, 4 and 8 m give about 2601, 676 and 182, so 16 m is used. Doubles keep the
  // product from overflowing.
  const double budget = 4.0 * static_cast<double>(count) + 64.0;
  while ((static_cast<double>((maxX - minX) / cell) + 1.0) * (static_cast<double>((maxZ - minZ) / cell) + 1.0) > budget)
    cell *= 2.0f;
  inv_ = 1.0f / cell;
  originX_ = minX;
  originZ_ = minZ;
  width_ = static_cast<int>((maxX - minX) * inv_) + 1;
  height_ = static_cast<int>((maxZ - minZ) * inv_) + 1;
  const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  // A counting sort. Each count goes one slot to the right of its cell, so the running sum turns
  // counts into start offsets: counts 2, 0, 1 become 0, 2, 2, 3, and cell c owns the items from
  // start_[c] up to start_[c + 1].
  start_.assign(cells + 1, 0);
  cellOf_.assign(at.size(), 0);
  for (size_t i = 0; i < at.size(); ++i) {
    if (!used[i]) continue;
    cellOf_[i] = static_cast<uint32_t>(static_cast<size_t>(cellZ(at[i].z)) * static_cast<size_t>(width_) +
                                       static_cast<size_t>(cellX(at[i].x)));
    ++start_[cellOf_[i] + 1];
  }
  for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  items_.resize(count);
  // Write positions that advance as agents are filed; a copy, because start_ must stay intact for
  // query().
  std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
  for (size_t i = 0; i < at.size(); ++i)
    if (used[i]) items_[fill[cellOf_[i]]++] = static_cast<uint32_t>(i);
}

// Clamps while still a float, so a rectangle reaching outside the grid lands on an edge cell and a
// huge value never reaches the integer conversion.
int NeighbourGrid::cellX(float x) const {
  float c = std::floor((x - originX_) * inv_);
  return c <= 0 ? 0 : c >= static_cast<float>(width_ - 1) ? width_ - 1 : static_cast<int>(c);
}

int NeighbourGrid::cellZ(float z) const {
  float c = std::floor((z - originZ_) * inv_);
  return c <= 0 ? 0 : c >= static_cast<float>(height_ - 1) ? height_ - 1 : static_cast<int>(c);
}

// ---- AgentStepper ------------------------------------------------------------------------

struct AgentStepper::Work {
  bool active = false;   // placed, on a mesh, not crossing a link
  bool moving = false;   // wants to move along its path this step
  bool endAhead = false; // the last corner in view is the end of the path
  float toEnd = 0;       // metres to the end, when endAhead
  Vec3 corner{0.0f};     // steering target
  // Corners found by plan(); with one or none, the straight distance to the end is the whole way
  // left.
  int corners = 0;
  Vec3 desired{0.0f};
  // Where the agent would go before the mesh limits it; set only for active agents.
  Vec3 next{0.0f};
};

AgentStepper::AgentStepper() = default;
AgentStepper::~AgentStepper() = default;

// Chooses the velocity the agent would like if it were alone. Returning before `moving` is set
// leaves that velocity at zero, which step() turns into braking or standing.
void AgentStepper::plan(AgentMotion& a, Work& w, float dt) {
  const AgentParams& p = a.params;
  w.desired = Vec3(0.0f);
  if (!a.hasPath_ || a.stopped) return;
  float cv[kCorners * 3];
  unsigned char cf[kCorners];
  dtPolyRef cr[kCorners];
  int n = a.corridor_.findCorners(cv, cf, cr, kCorners, &a.mesh_->query(), &a.filter());
  w.corners = n;
  if (n == 0) {  // standing on the end
    w.endAhead = true;
    w.toEnd = 0;
    return;
  }
  // With more than kCorners corners still to come the end is not in view, so neither braking nor
  // arrival is considered yet.
  w.endAhead = (cf[n - 1] & DT_STRAIGHTPATH_END) != 0;
  if (w.endAhead) {
    Vec3 prev = a.position;
    for (int i = 0; i < n; ++i) {
      Vec3 c = toVec(&cv[i * 3]);
      w.toEnd += glm::distance(prev, c);
      prev = c;
    }
    if (w.toEnd <= p.stoppingDistance + kArriveEpsilon) return;  // arrived: brake
  }
  w.corner = toVec(cv);
  // A link's start is always the last corner returned; take the link once it is reached
  // this step, or once we are as close as the mesh lets us get.
  if (n == 1 && (cf[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) {
    float d = dist2D(a.position, w.corner);
    float reach = std::max(p.speed * dt, 0.01f);
    // Stuck means within two agent radii of the link and less than 1 mm nearer than last step, as
    // when the mesh border or other agents hold the agent off. The first look has no earlier
    // distance and cannot count as stuck.
    bool stuck = a.prevLinkDistance_ >= 0 && d <= a.mesh_->settings().agentRadius * 2.0f &&
                 a.prevLinkDistance_ - d < 1e-3f;
    a.prevLinkDistance_ = d;
    if (d <= reach || stuck) {
      Vec3 start, end;
      dtPolyRef refs[2];
      // Moves the corridor past the link and returns the link's ends in the direction of travel.
      // The crossing starts within this same step; if the link cannot be taken, the path is
      // planned again.
      if (a.corridor_.moveOverOffmeshConnection(cr[0], refs, &start.x, &end.x, &a.mesh_->query())) {
        a.onLink_ = true;
        a.linkFrom_ = a.position;
        a.linkStart_ = start;
        a.linkEnd_ = end;
        a.linkTravelled_ = 0;
        a.prevLinkDistance_ = -1;
        w.active = false;
        stepLink(a, dt);
      } else {
        a.replanIfWanted();
      }
      return;
    }
  } else {
    a.prevLinkDistance_ = -1;
  }
  Vec3 dir = flat(w.corner - a.position);
  float len = glm::length(dir);
  if (len < 1e-6f) return;
  float speed = std::max(p.speed, 0.0f);
  // The speed from which the acceleration can just stop in the distance left, v = sqrt(2*a*s). At
  // 8 m/s², 1 m left allows 4 m/s, so a speed of 3.5 is kept; 0.25 m left allows 2 m/s. The
  // arrival test above keeps the root's argument positive.
  if (w.endAhead && p.autoBraking)
    speed = std::min(speed, std::sqrt(2.0f * std::max(p.acceleration, 0.01f) * (w.toEnd - p.stoppingDistance)));
  w.desired = dir * (speed / len);
  w.moving = true;
}

// Moves by distance travelled along two straight legs, from where the agent stood to the link's
// start and then across, at full speed without acceleration or avoidance. With a 0.5 m approach, a
// 3 m link and 2 m travelled, the agent is (2 - 0.5) / 3, halfway across.
void AgentStepper::stepLink(AgentMotion& a, float dt) {
  if (a.stopped) {
    a.velocity = Vec3(0.0f);
    return;
  }
  float first = glm::distance(a.linkFrom_, a.linkStart_);
  float total = first + glm::distance(a.linkStart_, a.linkEnd_);
  float speed = std::max(a.params.speed, 0.0f);
  a.linkTravelled_ = std::min(total, a.linkTravelled_ + speed * dt);
  // The tiny upward offset gives normalize() a nonzero vector when both ends of the link coincide.
  Vec3 dir = glm::normalize(a.linkEnd_ - a.linkStart_ + Vec3(0, 1e-9f, 0));
  // The strict comparison also guards the division: with first = 0 this branch is never taken.
  if (a.linkTravelled_ < first) {
    a.position = a.linkFrom_ + (a.linkStart_ - a.linkFrom_) * (a.linkTravelled_ / first);
  } else {
    float seg = total - first;
    a.position = seg > 1e-6f ? a.linkStart_ + (a.linkEnd_ - a.linkStart_) * ((a.linkTravelled_ - first) / seg) : a.linkEnd_;
  }
  a.velocity = dir * speed;
  a.desiredVelocity = a.velocity;
  if (a.params.updateRotation) a.rotation = turnToward(a.rotation, a.linkEnd_ - a.linkStart_, a.params.angularSpeed * dt);
  if (a.linkTravelled_ >= total) {
    // Landed: the corridor already starts beyond the link.
    a.onLink_ = false;
    a.position = a.linkEnd_;
    a.velocity = flat(dir) * speed;
  }
}

// Replaces w.desired with the cheapest of a few sampled velocities. It reads the others' positions
// and velocities, which change only in later passes, so the order in which agents are handled does
// not affect the outcome.
void AgentStepper::avoid(const std::vector<AgentMotion*>& agents, size_t i) {
  AgentMotion& a = *agents[i];
  Work& w = work_[i];
  const AgentParams& p = a.params;
  // At the default radius and speed this is 1 + 3.5 + 1 = 5.5 m.
  float range = p.radius * 2.0f + p.speed * kAvoidHorizon + 1.0f;
  near_.clear();
  grid_.query(a.position.x - range, a.position.z - range, a.position.x + range, a.position.z + range, [&](uint32_t j) {
    if (j == i) return;
    const AgentMotion& b = *agents[j];
    if (b.params.avoidancePriority > p.avoidancePriority) return;  // less important: it gives way
    Vec3 d = flat(b.position - a.position);
    if (glm::length(d) > range + b.params.radius) return;
    if (std::abs(b.position.y - a.position.y) > std::max(p.height, b.params.height)) return;  // another floor
    near_.emplace_back(glm::dot(d, d), j);
  });
  if (near_.size() > static_cast<size_t>(kMaxNeighbours)) {
    // Only which neighbours are the nearest matters, not their order, so a partial sort is enough.
    std::nth_element(near_.begin(), near_.begin() + kMaxNeighbours, near_.end());
    near_.resize(kMaxNeighbours);
  }
  struct Other {
    Vec3 d, v;
    float r;
    bool reciprocal;
  };
  Other others[kMaxNeighbours];
  int count = 0;
  Vec3 myVel = flat(a.velocity);
  for (const auto& [distance2, j] : near_) {
    const AgentMotion& b = *agents[j];
    bool reciprocal = work_[j].moving && b.params.avoidance && b.params.avoidancePriority == p.avoidancePriority;
    others[count++] = Other{flat(b.position - a.position), flat(b.velocity), p.radius + b.params.radius, reciprocal};
  }
  if (count == 0) return;
  auto soonest = [&](Vec3 cand) {
    float t = INFINITY;
    for (int k = 0; k < count; ++k) {
      const Other& o = others[k];
      // A reciprocal neighbour is expected to make the same change, so half the correction is
      // enough. Head-on at 2 m/s each, slowing to 1 counts as closing at 2*1 - 2 + 2 = 2 m/s;
      // against one that does not react it is 1 + 2 = 3.
      Vec3 rel = o.reciprocal ? cand * 2.0f - myVel - o.v : cand - o.v;
      t = std::min(t, timeToCollision(o.d, rel, o.r));
    }
    return t;
  };
  float t0 = soonest(w.desired);
  if (t0 >= kAvoidHorizon) return;
  // Sample a few headings and speeds around the desired velocity; keep the cheapest.
  float vmax = std::max(glm::length(w.desired), 0.01f);
  auto cost = [&](Vec3 cand, float t) {
    // Deviation relative to the desired speed, plus a penalty rising from 0 at the look-ahead
    // limit to 2 at contact. Going straight into a collision 0.5 s away costs 1.0, while a clear
    // 35 degree turn costs about 0.6 and wins.
    return glm::length(cand - w.desired) / vmax + 2.0f * std::max(0.0f, (kAvoidHorizon - t) / kAvoidHorizon);
  };
  Vec3 best = w.desired;
  float bestCost = cost(w.desired, t0);
  static constexpr float kAngles[] = {15, -15, 35, -35, 60, -60, 90, -90};
  for (float scale : {1.0f, 0.5f}) {
    for (float ang : kAngles) {
      float r = ang * kDeg2Rad;
      float c = std::cos(r), s = std::sin(r);
      Vec3 cand(w.desired.x * c + w.desired.z * s, 0.0f, -w.desired.x * s + w.desired.z * c);
      cand *= scale;
      float k = cost(cand, soonest(cand));
      // On a tie the earlier sample stays. The positive angle is tried first, so two agents
      // meeting head-on, with both sides equally good, turn to the same side of their own headings
      // and pass.
      if (k < bestCost) {
        bestCost = k;
        best = cand;
      }
    }
  }
  // Standing still already costs about 1 for the lost speed, so it wins only when the sampled
  // turns are worse.
  float kStop = cost(Vec3(0.0f), soonest(Vec3(0.0f)));
  if (kStop < bestCost) best = Vec3(0.0f);
  w.desired = best;
}

void AgentStepper::step(const std::vector<AgentMotion*>& agents, float dt) {
  // Later passes divide by dt, so a paused frame changes nothing.
  if (dt <= 0) return;
  const size_t n = agents.size();
  work_.assign(n, Work{});

  // 1. Plan: steering target, braking, link entry; links already being crossed advance.
  bool anyAvoid = false;
  for (size_t i = 0; i < n; ++i) {
    AgentMotion& a = *agents[i];
    // Skipped agents keep a default Work with active and moving false, which makes the later
    // passes ignore them; the same holds for agents on a link.
    if (!a.mesh_ || !a.placed_) continue;
    if (a.onLink_) {
      stepLink(a, dt);
      continue;
    }
    work_[i].active = true;
    plan(a, work_[i], dt);
    if (a.onLink_) work_[i].active = false;  // entered a link this step
    anyAvoid = anyAvoid || (work_[i].moving && a.params.avoidance);
  }

  // 2. Avoidance, only between agents near each other.
  if (anyAvoid && n > 1) {
    gridAt_.resize(n);
    gridUsed_.assign(n, 0);
    float reach = 0;
    for (size_t i = 0; i < n; ++i) {
      // Agents standing still are filed as well, so that moving ones steer around them. Unfiled
      // slots of gridAt_ may hold old positions, which gridUsed_ masks.
      if (!work_[i].active) continue;
      gridAt_[i] = agents[i]->position;
      gridUsed_[i] = 1;
      reach = std::max(reach, agents[i]->params.radius);
    }
    grid_.build(gridAt_, gridUsed_, reach);
    for (size_t i = 0; i < n; ++i)
      if (work_[i].moving && agents[i]->params.avoidance) avoid(agents, i);
  }

  // 3. Integrate: velocity follows the desired one within the acceleration; never run
  // past the end of the path.
  for (size_t i = 0; i < n; ++i) {
    Work& w = work_[i];
    AgentMotion& a = *agents[i];
    if (!w.active) continue;
    a.desiredVelocity = w.desired;
    // Without a path, or when stopped, the agent halts at once; one that has arrived still has its
    // path and brakes by its acceleration below.
    if (!a.hasPath_ || a.stopped) {
      a.velocity = Vec3(0.0f);
      w.next = a.position;
      continue;
    }
    // With acceleration 8 and dt 0.02 the velocity changes by at most 0.16 m/s in a step.
    Vec3 v = moveTowards(flat(a.velocity), w.desired, std::max(a.params.acceleration, 0.0f) * dt);
    Vec3 delta = v * dt;
    if (w.endAhead && w.corners <= 1) {
      float left = dist2D(a.position, a.pathEnd());
      float len = glm::length(delta);
      if (len > left) delta *= left / std::max(len, 1e-9f);
    }
    a.velocity = v;
    w.next = a.position + delta;
  }

  // 4. Agents that overlap are pushed apart; a moving agent yields fully to a still one.
  if (anyAvoid && n > 1) {
    for (size_t i = 0; i < n; ++i) {
      Work& w = work_[i];
      AgentMotion& a = *agents[i];
      if (!w.moving || !a.params.avoidance) continue;
      float r = a.params.radius;
      Vec3 push(0.0f);
      grid_.query(w.next.x - r, w.next.z - r, w.next.x + r, w.next.z + r, [&](uint32_t j) {
        if (j == i || !work_[j].active) return;
        const AgentMotion& b = *agents[j];
        if (b.params.avoidancePriority > a.params.avoidancePriority) return;
        Vec3 d = flat(w.next - b.position);
        float minDist = r + b.params.radius;
        float dist = glm::length(d);
        if (dist >= minDist || std::abs(b.position.y - a.position.y) > a.params.height) return;
        // Two moving agents that both avoid split the overlap: radii of 0.5 at 0.8 m apart overlap
        // by 0.2, so each moves 0.1. Against a still one the moving agent takes the full 0.2.
        float share = work_[j].moving && b.params.avoidance ? 0.5f : 1.0f;
        // Nearly coinciding centres give no usable direction, so a fixed axis is used instead of
        // dividing by almost zero.
        Vec3 away = dist > 1e-4f ? d / dist : Vec3(1, 0, 0);
        push += away * ((minDist - dist) * share);
      });
      // Added after the query, so each neighbour's overlap is measured from the same point.
      w.next += push;
    }
  }

  // 5. Move over the mesh surface, then turn.
  for (size_t i = 0; i < n; ++i) {
    Work& w = work_[i];
    AgentMotion& a = *agents[i];
    if (!w.active) continue;
    if (a.hasPath_ && !a.stopped) {
      Vec3 before = a.position;
      if (w.next != a.position) {
        // Going through the corridor keeps the agent on the surface even when the push points over
        // a border.
        a.corridor_.movePosition(&w.next.x, &a.mesh_->query(), &a.filter());
        a.position = toVec(a.corridor_.getPos());
      }
      // Taken from the distance really covered, so an agent held by a wall accelerates from its
      // true speed next step and others avoid its true motion.
      a.velocity = (a.position - before) / dt;
    }
    if (a.params.updateRotation && !a.stopped && a.hasPath_) {
      // Facing the wanted direction keeps sideways pushes from turning the agent; while it brakes
      // with nothing desired, its actual motion is used.
      Vec3 face = glm::length(w.desired) > 1e-4f ? w.desired : flat(a.velocity);
      if (glm::length(face) > 1e-3f) a.rotation = turnToward(a.rotation, face, a.params.angularSpeed * dt);
    }
  }
}

}  // namespace platform::detail
