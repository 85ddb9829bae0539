// Ray casts, line casts, sphere overlaps and sphere casts. The broadphase tree gives the
// candidates; the exact box, sphere and capsule tests of shapes.h decide, without going
// through Bullet's general convex algorithms.

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_core.h"
#include "platform/render/camera.h"

namespace platform::detail {

namespace {

// A depth-first stack that lives on the C++ stack unless the tree is unusually deep.
struct NodeStack {
  // The entry distance is stored with the node so that walkRay can drop a waiting node once a
  // closer hit is known. The sphere overlap walk has no such order and pushes 0.
  struct Entry {
    const btDbvtNode* node;
    float t;
  };
  Entry small[128];
  std::vector<Entry> big;
  // Counts the entries of both arrays together. Up to 128, big is empty; at 130, small is full and
  // big holds the last two, so n alone tells which array has the top.
  size_t n = 0;
  void push(const btDbvtNode* node, float t) {
    if (n < 128) {
      small[n++] = {node, t};
    } else {
      big.push_back({node, t});
      ++n;
    }
  }
  Entry pop() {
    --n;
    // After the decrement n is the index of the top entry. Indices from 128 up live in big, which
    // fills last and so must drain first.
    if (n >= 128) {
      Entry e = big.back();
      big.pop_back();
      return e;
    }
    return small[n];
  }
  bool empty() const { return n == 0; }
};

struct RaySetup {
  // The distances computed here are in world units only if d has length 1; raycast and sphereCast
  // both normalise it before building this.
  Vec3 o, d, inv;
  float grow = 0.0f;  // sphere casts: node boxes grown by the radius
  explicit RaySetup(Vec3 origin, Vec3 dir, float g) : o(origin), d(dir), grow(g) {
    // A component near zero gets a huge but finite inverse of the same sign. An origin exactly on
    // a box face then gives 0 * 1e30 = 0, whereas 0 * infinity would be NaN and spoil the
    // comparisons in enter.
    for (int i = 0; i < 3; ++i) inv[i] = std::abs(d[i]) > 1e-20f ? 1.0f / d[i] : std::copysign(1e30f, d[i]);
  }
  // Entry distance into a node's box, or a negative value when the ray misses it before tmax.
  float enter(const btDbvtVolume& v, float tmax) const {
    const btVector3& mn = v.Mins();
    const btVector3& mx = v.Maxs();
    // Slab test: t0 to t1 is the stretch of the ray inside all axes checked so far. With x from 2
    // to 4, origin 0 and direction +1, the axis gives 2 to 4: tmax 3 leaves 2 to 3, while tmax 1
    // leaves nothing and returns -1. As t0 starts at 0, an origin inside the box yields 0, not a
    // negative value.
    float t0 = 0.0f, t1 = tmax;
    for (int i = 0; i < 3; ++i) {
      float a = (mn[i] - grow - o[i]) * inv[i];
      float b = (mx[i] + grow - o[i]) * inv[i];
      // With a negative direction component the ray meets the max face first, so the two distances
      // come out reversed.
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) return -1.0f;
    }
    return t0;
  }
};

// Set 2 is the tree of volumes kept apart from the broadphase, whose leaves hold their sim.
SimObject* leafSim(const btDbvtNode* node, int set) {
  if (set == 2) return static_cast<SimObject*>(node->data);
  auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
  return PhysicsCore::simOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Bit n of the mask stands for layer n: layer 3 passes mask 8, since 8 >> 3 is 1. Masking the
// layer with 31 keeps the shift within the width of the mask.
bool passes(const ColliderProxy& p, uint32_t mask, QueryTriggers triggers) {
  return ((mask >> (p.layer & 31)) & 1u) && (!p.trigger || triggers == QueryTriggers::Collide);
}

// Null for a collider whose sim is not of kind Body, so a hit on it reports no rigid body.
RigidBody* bodyOfProxy(const ColliderProxy& p) {
  return p.sim && p.sim->kind == SimKind::Body ? p.sim->body : nullptr;
}

void fillHit(RaycastHit& h, const ColliderProxy& p, Vec3 point, Vec3 normal, float t) {
  h.collider = p.collider;
  h.rigidbody = bodyOfProxy(p);
  h.point = point;
  h.normal = normal;
  h.distance = t;
}

// Walks both broadphase trees nearest box first. `leaf(sim, best)` tests a leaf and returns
// the new closest distance (or a negative value to stop the walk).
template <class Leaf>
void walkRay(btDbvtBroadphase& bp, const btDbvtNode* apart, const RaySetup& ray, float maxDistance, bool ordered,
             Leaf&& leaf) {
  // Kept across all three trees, so a hit found in one already prunes the next.
  float best = maxDistance;
  NodeStack stack;
  for (int set = 0; set < 3; ++set) {
    const btDbvtNode* root = set < 2 ? bp.m_sets[set].m_root : apart;
    if (!root) continue;
    float t = ray.enter(root->volume, best);
    if (t < 0.0f) continue;
    stack.push(root, t);
    while (!stack.empty()) {
      auto [node, tn] = stack.pop();
      // The limit may have shrunk since this node was pushed: a box entered at 8 is skipped once a
      // hit at 5 is known.
      if (tn > best) continue;
      if (node->isleaf()) {
        if (SimObject* s = leafSim(node, set)) {
          best = leaf(*s, best);
          if (best < 0.0f) return;
        }
        continue;
      }
      float ta = ray.enter(node->childs[0]->volume, best);
      float tb = ray.enter(node->childs[1]->volume, best);
      // The stack returns the last push first, so the nearer child goes on last. Visiting it first
      // tends to shorten the limit early and prune the farther one. A walk that collects every hit
      // never shortens the limit, so it gains nothing from the order.
      if (ordered && ta >= 0.0f && tb >= 0.0f && tb < ta) {
        stack.push(node->childs[0], ta);
        stack.push(node->childs[1], tb);
      } else {
        if (tb >= 0.0f) stack.push(node->childs[1], tb);
        if (ta >= 0.0f) stack.push(node->childs[0], ta);
      }
    }
  }
}

// Squared distance from c to the nearest point of the box, which spares a square root as callers
// compare it with the squared radius. Between the two faces an axis adds 0; for a box from 0 to 2
// and c.x = 5 it is max(-5, 3, 0) = 3.
inline float boxDistanceSq(const btDbvtVolume& v, Vec3 c) {
  const btVector3& mn = v.Mins();
  const btVector3& mx = v.Maxs();
  float ex = std::max({mn.x() - c.x, c.x - mx.x(), 0.0f});
  float ey = std::max({mn.y() - c.y, c.y - mx.y(), 0.0f});
  float ez = std::max({mn.z() - c.z, c.z - mx.z(), 0.0f});
  return ex * ex + ey * ey + ez * ez;
}

}  // namespace

// Serves three modes: the closest hit, any hit at all (anyHit), or every hit when a vector is
// given. The direction may have any usable length, since only its normalised form is used and
// distances are measured along that.
bool PhysicsCore::raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, QueryTriggers triggers,
                          RaycastHit* hit, std::vector<RaycastHit>* all, bool anyHit) {
  float len = glm::length(dir);
  // The comparisons are negated so that NaN fails them as well. A zero direction is rejected here,
  // which also makes a linecast between equal points return false.
  if (!(len > 1e-12f) || !(maxDistance >= 0.0f)) return false;
  // Has to come before the tree roots are read below, since a sync may change the trees.
  syncIfStale();
  Vec3 d = dir / len;
  RaySetup ray(origin, d, 0.0f);
  const ColliderProxy* found = nullptr;
  float foundT = 0.0f;
  Vec3 foundN(0.0f);
  walkRay(*broadphase_, apartRoot(mask, triggers), ray, maxDistance, all == nullptr, [&](SimObject& s, float best) {
    for (ColliderProxy* p : s.colliders) {
      if (!passes(*p, mask, triggers)) continue;
      float t;
      Vec3 n;
      // For the closest hit the limit shrinks with each success, so a later success replaces the
      // earlier one. When collecting, it stays at maxDistance so that colliders behind the first
      // are reported too.
      if (!raycastShape(p->world, origin, d, all ? maxDistance : best, t, n)) continue;
      if (all) {
        RaycastHit h;
        fillHit(h, *p, origin + d * t, n, t);
        all->push_back(h);
        continue;
      }
      found = p;
      foundT = t;
      foundN = n;
      best = t;
      // The negative value ends the walk; found is already set, so the call still returns true.
      if (anyHit) return -1.0f;
    }
    return best;
  });
  if (all) {
    // Hits arrive in tree order. The stable sort puts the nearest first and keeps that order among
    // equal distances.
    std::stable_sort(all->begin(), all->end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return !all->empty();
  }
  if (!found) return false;
  // On a miss the caller's hit is left untouched.
  if (hit) fillHit(*hit, *found, origin + d * foundT, foundN, foundT);
  return true;
}

// With a vector, its old contents are replaced and the number of colliders is returned. With null
// this is a yes or no test that returns 1 at the first overlap. A negative or NaN radius finds
// nothing, but the vector is still cleared.
size_t PhysicsCore::overlapSphere(Vec3 c, float r, uint32_t mask, QueryTriggers triggers, std::vector<Collider*>* out) {
  if (out) out->clear();
  if (!(r >= 0.0f)) return 0;
  syncIfStale();
  // Scene order: proxies sorted by their key. Small lists, so a local buffer suffices.
  ColliderProxy* small[64];
  std::vector<ColliderProxy*> big;
  size_t count = 0;
  auto add = [&](ColliderProxy* p) {
    if (count < 64) small[count] = p;
    else {
      // The 65th collider moves the first 64 over, so from then on big holds the whole list in one
      // block and small is no longer read. That is why the sort below can choose one array by
      // count.
      if (big.empty()) big.assign(small, small + 64);
      big.push_back(p);
    }
    ++count;
  };
  const float r2 = r * r;
  NodeStack stack;
  const btDbvtNode* apart = apartRoot(mask, triggers);
  for (int set = 0; set < 3; ++set) {
    const btDbvtNode* root = set < 2 ? broadphase_->m_sets[set].m_root : apart;
    if (!root || boxDistanceSq(root->volume, c) > r2) continue;
    stack.push(root, 0.0f);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.pop().node;
      if (node->isleaf()) {
        SimObject* s = leafSim(node, set);
        if (!s) continue;
        for (ColliderProxy* p : s->colliders)
          if (passes(*p, mask, triggers) && overlapsSphere(p->world, c, r)) {
            if (!out) return 1;
            add(p);
          }
        continue;
      }
      for (int k = 0; k < 2; ++k)
        if (boxDistanceSq(node->childs[k]->volume, c) <= r2) stack.push(node->childs[k], 0.0f);
    }
  }
  if (!out) return 0;
  ColliderProxy** list = count <= 64 ? small : big.data();
  std::sort(list, list + count, [](const ColliderProxy* a, const ColliderProxy* b) { return a->order < b->order; });
  out->reserve(count);
  for (size_t i = 0; i < count; ++i) out->push_back(list[i]->collider);
  return count;
}

bool PhysicsCore::sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, uint32_t mask,
                             QueryTriggers triggers, RaycastHit& hit) {
  float len = glm::length(dir);
  if (!(len > 1e-12f) || !(maxDistance >= 0.0f)) return false;
  syncIfStale();
  Vec3 d = dir / len;
  // Growing the node boxes by the radius lets the sphere's centre be walked as a plain ray. Near
  // corners the grown box reaches a little farther than the sphere does, so it may admit extra
  // candidates for the exact test but loses none.
  RaySetup ray(origin, d, std::max(0.0f, radius));
  bool any = false;
  walkRay(*broadphase_, apartRoot(mask, triggers), ray, maxDistance, true, [&](SimObject& s, float best) {
    for (ColliderProxy* p : s.colliders) {
      if (!passes(*p, mask, triggers)) continue;
      float t;
      Vec3 point, n;
      if (!sphereCastShape(p->world, origin, radius, d, best, t, point, n)) continue;
      // Overwritten by each accepted hit; as best then limits the next test, the last write is the
      // one to keep.
      fillHit(hit, *p, point, n, t);
      any = true;
      best = t;
    }
    return best;
  });
  return any;
}

}  // namespace platform::detail

namespace platform {

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
  return core_->raycast(origin, direction, maxDistance, layerMask, triggers, &hit, nullptr, false);
}

// Only yes or no is wanted, so the walk stops at the first collider hit, which need not be the
// nearest.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  return core_->raycast(origin, direction, maxDistance, layerMask, triggers, nullptr, nullptr, true);
}

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
  return core_->raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers, &hit, nullptr, false);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  core_->raycast(origin, direction, maxDistance, layerMask, triggers, nullptr, &out, false);
  return out;
}

bool PhysicsWorld::linecast(Vec3 start, Vec3 end, uint32_t layerMask, QueryTriggers triggers) {
  // The unnormalised difference is fine as a direction because the core divides by its length;
  // passing that length as the limit ends the ray at the end point.
  return core_->raycast(start, end - start, glm::length(end - start), layerMask, triggers, nullptr, nullptr, true);
}

bool PhysicsWorld::linecast(Vec3 start, Vec3 end, RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers) {
  return core_->raycast(start, end - start, glm::length(end - start), layerMask, triggers, &hit, nullptr, false);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
  std::vector<Collider*> out;
  core_->overlapSphere(center, radius, layerMask, triggers, &out);
  return out;
}

size_t PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                   QueryTriggers triggers) {
  return core_->overlapSphere(center, radius, layerMask, triggers, &out);
}

bool PhysicsWorld::checkSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers) {
  return core_->overlapSphere(center, radius, layerMask, triggers, nullptr) > 0;
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              uint32_t layerMask, QueryTriggers triggers) {
  return core_->sphereCast(origin, radius, direction, maxDistance, layerMask, triggers, hit);
}

}  // namespace platform
