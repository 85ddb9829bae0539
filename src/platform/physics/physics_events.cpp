// Trigger overlaps and collision contacts: finding them after each step, and telling both
// objects' components about enters, stays and exits.

#include <algorithm>

#include "platform/core/lifecycle.h"
#include "platform/physics/physics_core.h"

namespace platform::detail {

namespace {

// Bullet keeps contacts a little apart; closer than this counts as touching.
constexpr float kContactOffset = 0.01f;

// The class header declares the delivery methods with a plain int phase, since it cannot name this
// file-local enum; they cast back to Phase where the callbacks are chosen.
enum Phase { kEnter, kStay, kExit };

// The saved id is compared as well as the live flag because proxy slots are recycled: a slot taken
// by a new collider is live again but carries a different id, so a pair recorded earlier no longer
// matches it.
bool alive(const ColliderProxy* p, uint32_t id) { return p && p->live && p->id == id; }

// Calls `call` on every component of `o` as they are now, disabled ones included, while
// `valid()` holds; one that handles `notice` and whose start is due starts first. Handlers may add, remove or
// destroy anything meanwhile: a component destroyed or removed during the physics step is
// only marked, and freed at the end of the frame, so the pointers taken here stay readable
// throughout.
template <class Valid, class Call>
void forComponents(SceneObject& o, uint32_t notice, Valid&& valid, Call&& call) {
  // Up to 16 components are listed on the stack; the vector allocates only for larger objects.
  Component* small[16];
  std::vector<Component*> big;
  const size_t n = o.components().size();
  Component** cs = small;
  if (n > 16) {
    big.resize(n);
    cs = big.data();
  }
  // The whole list is copied before the first handler runs, since a handler that adds or removes a
  // component may reallocate or shift the object's own list.
  for (size_t i = 0; i < n; ++i) cs[i] = o.components()[i].get();
  for (size_t i = 0; i < n; ++i) {
    // A pair that is no longer valid ends the whole walk, while a component that startIfDue turns
    // down is merely skipped. valid() is asked again after startIfDue because a start routine may
    // itself remove one of the colliders.
    if (!valid()) return;
    if (!startIfDue(*cs[i], notice) || !valid()) continue;
    call(*cs[i]);
  }
}

// Like forComponents, for the components whose type handles `moment`; nothing at all to do
// (the common case for stays) costs one pass over the object's component list.
template <class Valid, class Call>
void forComponentsWith(SceneObject& o, uint32_t moment, uint32_t notice, Valid&& valid, Call&& call) {
  Component* small[16];
  std::vector<Component*> big;
  size_t n = 0;
  const auto& all = o.components();
  // Matches fill the stack array first. On the 17th match n is 16, so the 16 stored pointers are
  // copied to the vector and this one is appended; from then on the vector holds the full list and
  // is what the second loop reads.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i]->type().moments & moment) {
      if (n == 16) big.assign(small, small + 16);
      if (n >= 16) big.push_back(all[i].get());
      else small[n] = all[i].get();
      ++n;
    }
  Component** cs = n > 16 ? big.data() : small;
  for (size_t i = 0; i < n; ++i) {
    if (!valid()) return;
    // An earlier handler in this same walk may have destroyed a component that was already listed,
    // so the flag is read just before each call.
    if (cs[i]->isDestroyed() || !startIfDue(*cs[i], notice) || !valid()) continue;
    call(*cs[i]);
  }
}

void callTrigger(Component& c, Phase phase, Collider& other) {
  switch (phase) {
    case kEnter: c.onVolumeEnter(other); break;
    case kStay: c.onVolumeStay(other); break;
    case kExit: c.onVolumeLeave(other); break;
  }
}

void callCollision(Component& c, Phase phase, const Collision& col) {
  switch (phase) {
    case kEnter: c.onContactBegin(col); break;
    case kStay: c.onContactStay(col); break;
    case kExit: c.onContactEnd(col); break;
  }
}

// Looks at the proxy's own simulated object, not at bodySim: a trigger volume riding on a body is
// simulated separately and yields null here, as do static colliders and controllers.
RigidBody* bodyOf(const ColliderProxy& p) {
  return p.sim && p.sim->kind == SimKind::Body ? p.sim->body : nullptr;
}

// The collision as `self` sees it, from a contact stored as `a` sees it.
Collision viewOf(const Contact& c, bool asA) {
  Collision col;
  const ColliderProxy& self = asA ? *c.a : *c.b;
  const ColliderProxy& other = asA ? *c.b : *c.a;
  col.collider = other.collider;
  col.rigidbody = bodyOf(other);
  col.thisCollider = self.collider;
  col.contactCount = c.count;
  for (int i = 0; i < c.count; ++i) {
    const ContactPoint& p = c.points[static_cast<size_t>(i)];
    ContactPoint& q = col.contacts[static_cast<size_t>(i)];
    if (asA) {
      q = p;
    } else {
      // The stored point lies on b's surface and the normal runs from b to a, so a step of
      // `separation` along it lands on a's surface. With the point at y = 0, normal (0, 1, 0) and
      // separation -0.02, b is given y = -0.02 and normal (0, -1, 0). The separation is the same
      // from both sides.
      q.point = p.point + p.normal * p.separation;
      q.normal = -p.normal;
      q.separation = p.separation;
    }
  }
  col.relativeVelocity = asA ? c.relativeVelocity : -c.relativeVelocity;
  return col;
}

// Pairs in `before` only go to `gone` (those whose enter was delivered), pairs in `after`
// only to `arrived`; pairs in both keep their announced state.
template <class Pair>
void diffSorted(const std::vector<Pair>& before, std::vector<Pair>& after, std::vector<Pair>& gone,
                std::vector<Pair>& arrived) {
  // A merge walk, so both lists must be sorted by key and free of duplicates. With before {3, 7}
  // and after {7, 9}: 3 is the smaller key and goes, 7 matches and hands on its flag, 9 arrives.
  size_t i = 0, j = 0;
  while (i < before.size() || j < after.size()) {
    if (j == after.size() || (i < before.size() && before[i].key() < after[j].key())) {
      // A pair whose enter never reached anyone vanishes silently, so components don't get an exit
      // without an enter.
      if (before[i].announced) gone.push_back(before[i]);
      ++i;
    } else if (i == before.size() || after[j].key() < before[i].key()) {
      // Cleared before the copy, so the entry in `after` and its copy in `arrived` both start
      // unannounced; delivery of the enter sets the flag later.
      after[j].announced = false;
      arrived.push_back(after[j++]);
    } else {
      after[j++].announced = before[i++].announced;
    }
  }
}

// Binary search, so the list must be sorted by key. The pointer refers into the vector and holds
// only until that vector is next changed; null means the pair is absent.
template <class Pair>
Pair* findPair(std::vector<Pair>& list, uint64_t key) {
  auto it = std::lower_bound(list.begin(), list.end(), key, [](const Pair& p, uint64_t k) { return p.key() < k; });
  return it != list.end() && it->key() == key ? &*it : nullptr;
}

}  // namespace

// ---- candidate pairs from the broadphase ----------------------------------------------------

void PhysicsCore::pairAdded(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
  SimObject* a = simOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  SimObject* b = simOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  // Pairs without a trigger on either side are left to the contact manifolds, which gatherContacts
  // reads.
  if (!a || !b || (a->kind != SimKind::Trigger && b->kind != SimKind::Trigger)) return;
  addCandidate(a, b);
}

// Registers a pair for judgement without testing the shapes yet. Both broadphase pairs and those
// of the volumes kept apart come through here.
void PhysicsCore::addCandidate(SimObject* a, SimObject* b) {
  // Ordering by id gives a pair one key whichever way round it is reported: ids 9 and 4 become (4
  // << 32) | 9 in both cases.
  if (a->id > b->id) std::swap(a, b);
  const uint64_t key = (uint64_t(a->id) << 32) | b->id;
  // An older candidate under this key hands its overlaps to leftPairs_ first. If the new one finds
  // the same overlaps they also land in joinedPairs_, and the merge then treats them as unbroken,
  // with no exit and enter in between.
  dropCandidate(key);
  TriggerCandidate& c = candidates_[key];
  c.a = a;
  c.b = b;
  c.idA = a->id;
  c.idB = b->id;
  a->candidates.push_back(&c);
  b->candidates.push_back(&c);
  freshCandidates_.push_back(key);
  candidatesChanged_ = true;
}

// Needs no test for triggers: a pair that was never made a candidate has no entry under its key,
// and dropCandidate ignores it.
void PhysicsCore::pairRemoved(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
  SimObject* a = simOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  SimObject* b = simOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return;
  if (a->id > b->id) std::swap(a, b);
  dropCandidate((uint64_t(a->id) << 32) | b->id);
}

// A candidate that goes takes its overlaps with it: they are judged gone at the next
// evaluation, unless a candidate found again in the meantime still has them.
void PhysicsCore::dropCandidate(uint64_t key) {
  auto it = candidates_.find(key);
  if (it == candidates_.end()) return;
  TriggerCandidate& c = it->second;
  leftPairs_.insert(leftPairs_.end(), c.overlapping.begin(), c.overlapping.end());
  // Both sims hold raw pointers to this map node, so they must let go of it before the erase
  // below. Filling the gap with the last entry changes the order of the list, which loops over it
  // must allow for.
  for (SimObject* s : {c.a, c.b}) {
    auto& list = s->candidates;
    auto f = std::find(list.begin(), list.end(), &c);
    if (f != list.end()) {
      *f = list.back();
      list.pop_back();
    }
  }
  candidates_.erase(it);
  candidatesChanged_ = true;
}

void PhysicsCore::dropCandidatesOf(SimObject& s) {
  // Each drop removes the entry from this sim's list too, which is what ends the loop. The key is
  // computed before the call because `c` is gone afterwards.
  while (!s.candidates.empty()) {
    const TriggerCandidate& c = *s.candidates.back();
    dropCandidate((uint64_t(c.idA) << 32) | c.idB);
  }
}

namespace {
// The comparisons are inclusive, so boxes that merely touch count as meeting; the exact shape test
// comes later in judgeCandidate.
bool boxesMeet(const btVector3& amn, const btVector3& amx, const btVector3& bmn, const btVector3& bmx) {
  return amn.x() <= bmx.x() && bmn.x() <= amx.x() && amn.y() <= bmx.y() && bmn.y() <= amx.y() &&
         amn.z() <= bmx.z() && bmn.z() <= amx.z();
}
}  // namespace

// What the broadphase does for the others, for the volumes kept apart: a candidate with each
// sim of the sensed object while their bounds meet and the filter admits the pair.
void PhysicsCore::pairApartVolumes() {
  const SceneObject* cachedFor = nullptr;
  for (size_t i = 0; i < apartSims_.size(); ++i) {
    SimObject* v = apartSims_[i];
    SceneObject* sensed = v->colliders[0]->sensing.get();
    // A null target also takes this branch, which empties the partner list. The volume then has no
    // partners, and the loop below drops the candidates it still had.
    if (sensed != cachedFor || !sensed) {
      // Most volumes sense the same object (the player): gather its sims once.
      partnerScratch_.clear();
      if (sensed)
        for (auto& comp : sensed->components())
          if (auto* c = as<Collider>(comp.get()); c && !c->isDestroyed() && c->proxy_ && c->proxy_->sim &&
                                                  c->proxy_->sim->inWorld &&
                                                  std::find(partnerScratch_.begin(), partnerScratch_.end(),
                                                            c->proxy_->sim) == partnerScratch_.end())
            partnerScratch_.push_back(c->proxy_->sim);
      cachedFor = sensed;
    }
    btVector3 vmn, vmx;
    boundsOf(*v, vmn, vmx);
    auto meets = [&](SimObject& other) {
      // The volume may belong to the very object it senses and so appear among the partners; it
      // must not pair with itself.
      if (&other == v) return false;
      btVector3 omn, omx;
      boundsOf(other, omn, omx);
      return boxesMeet(vmn, vmx, omn, omx) && simPairAllowed(*v, other);
    };
    // Walks backwards because dropCandidate moves the last entry into the freed slot. Dropping
    // index 1 of three moves index 2 there, which has already been checked, so nothing is skipped.
    for (size_t k = v->candidates.size(); k-- > 0;) {
      if (k >= v->candidates.size()) continue;
      const TriggerCandidate& c = *v->candidates[k];
      SimObject* other = c.a == v ? c.b : c.a;
      const bool partner = std::find(partnerScratch_.begin(), partnerScratch_.end(), other) != partnerScratch_.end();
      if (!partner || !meets(*other)) dropCandidate((uint64_t(c.idA) << 32) | c.idB);
    }
    for (SimObject* p : partnerScratch_) {
      if (!meets(*p)) continue;
      SimObject* lo = v->id < p->id ? v : p;
      SimObject* hi = v->id < p->id ? p : v;
      // A pair that is already a candidate is left alone. Adding it again would drop its results
      // and force a new judgement even though neither side had changed.
      if (!candidates_.count((uint64_t(lo->id) << 32) | hi->id)) addCandidate(v, p);
    }
  }
}

// The rules for a collider pair beyond its shapes; judgeCandidate asks this before the overlap
// test.
bool PhysicsCore::triggerPairQualifies(const ColliderProxy& a, const ColliderProxy& b) const {
  if (!a.trigger && !b.trigger) return false;
  // Two colliders that both stand still by design raise nothing, even when they overlap.
  if (!a.mover && !b.mover) return false;
  if (&a.collider->object() == &b.collider->object()) return false;
  // Volumes and colliders riding on one body don't notice each other. The null check matters: two
  // colliders without a body would otherwise compare equal.
  if (a.bodySim && a.bodySim == b.bodySim) return false;
  if (!layersCollide(a.layer, b.layer)) return false;
  // Asked both ways: a collider that senses one object rejects any other partner, even if that
  // partner would accept it.
  if (!senses(a, b) || !senses(b, a)) return false;
  return !ignored(*a.collider, *b.collider);
}

// ---- after the step: who overlaps, who touches ------------------------------------------------

void PhysicsCore::judgeCandidate(TriggerCandidate& c) {
  // Each version moves when its sim changes in a way that may affect overlaps, so equal versions
  // mean the last result still holds. This also makes it harmless to reach a candidate twice in
  // one evaluation, through the fresh list and through a changed sim.
  if (c.evaluated && c.versionA == c.a->version && c.versionB == c.b->version) return;
  // The old result is reported as left in full and the new one as joined in full. An overlap that
  // persists is in both lists, and evaluateTriggers cancels it out.
  leftPairs_.insert(leftPairs_.end(), c.overlapping.begin(), c.overlapping.end());
  c.overlapping.clear();
  for (ColliderProxy* pa : c.a->colliders)
    for (ColliderProxy* pb : c.b->colliders)
      if (triggerPairQualifies(*pa, *pb) && overlaps(pa->world, pb->world)) {
        // Ordered by collider id, separately from the order of the sims: the sim with the lower id
        // may hold the collider with the higher one.
        ColliderProxy* lo = pa->id < pb->id ? pa : pb;
        ColliderProxy* hi = pa->id < pb->id ? pb : pa;
        c.overlapping.push_back(ColliderPair{lo, hi, lo->id, hi->id});
      }
  joinedPairs_.insert(joinedPairs_.end(), c.overlapping.begin(), c.overlapping.end());
  c.versionA = c.a->version;
  c.versionB = c.b->version;
  c.evaluated = true;
}

// Judges again only what is new or moved (the candidates of changed sims), and folds the
// overlaps that went and came into the sorted list: the cost follows the change, not the
// number of overlapping pairs.
void PhysicsCore::evaluateTriggers() {
  // Must run before the test below, because it may add or drop candidates and thereby set
  // candidatesChanged_.
  if (!apartSims_.empty() && (candidatesChanged_ || anyChange_ || structureChanged_)) pairApartVolumes();
  if (!candidatesChanged_ && !anyChange_) return;  // nothing moved: the overlaps stand
  triggerExits_.clear();
  triggerEnters_.clear();
  // Keys are stored instead of pointers because a candidate may have been dropped since it was
  // listed; the lookup then finds nothing and moves on.
  for (uint64_t key : freshCandidates_)
    if (auto it = candidates_.find(key); it != candidates_.end()) judgeCandidate(it->second);
  freshCandidates_.clear();
  for (SimObject* s : dirtySims_) {
    s->dirty = false;
    if (s->live)
      for (TriggerCandidate* c : s->candidates) judgeCandidate(*c);
  }
  dirtySims_.clear();
  candidatesChanged_ = false;
  anyChange_ = false;
  if (leftPairs_.empty() && joinedPairs_.empty()) return;

  std::sort(leftPairs_.begin(), leftPairs_.end());
  std::sort(joinedPairs_.begin(), joinedPairs_.end());
  scratchPairs_.clear();
  size_t i = 0, j = 0, k = 0;
  // An exhausted list reports this largest key, so the other list is taken until it ends too.
  constexpr uint64_t kEnd = ~uint64_t(0);
  // A merge of three sorted lists. With overlaps {2, 5}, left {2, 5} and joined {5, 9}: 2 has left
  // and was not found again, so it exits; 5 is in overlaps and joined, so it stays despite having
  // left; 9 is new and enters.
  while (i < overlaps_.size() || j < joinedPairs_.size()) {
    const uint64_t ko = i < overlaps_.size() ? overlaps_[i].key() : kEnd;
    const uint64_t kj = j < joinedPairs_.size() ? joinedPairs_[j].key() : kEnd;
    if (ko < kj) {
      while (k < leftPairs_.size() && leftPairs_[k].key() < ko) ++k;
      // Keys in leftPairs_ may repeat or name pairs no longer in overlaps_; the skip above passes
      // over them, and only an exact match removes a pair.
      if (k < leftPairs_.size() && leftPairs_[k].key() == ko) {
        ColliderPair& gone = overlaps_[i];
        --gone.a->overlapCount;
        --gone.b->overlapCount;
        if (gone.announced) triggerExits_.push_back(gone);
      } else {
        scratchPairs_.push_back(overlaps_[i]);
      }
      ++i;
    } else if (kj < ko) {
      ColliderPair p = joinedPairs_[j++];
      p.announced = false;
      ++p.a->overlapCount;
      ++p.b->overlapCount;
      triggerEnters_.push_back(p);
      scratchPairs_.push_back(p);
    } else {
      scratchPairs_.push_back(overlaps_[i++]);  // still overlapping: keeps its announced state
      ++j;
    }
  }
  overlaps_.swap(scratchPairs_);
  leftPairs_.clear();
  joinedPairs_.clear();
}

// Without a compound there is a single collider and Bullet's index is not consulted. With one, the
// child index is used directly, so `colliders` must keep the order of the compound's children.
// Null tells the caller to skip the point.
static ColliderProxy* childOf(const SimObject& s, int index) {
  if (s.colliders.empty()) return nullptr;
  if (!s.compound) return s.colliders[0];
  if (index < 0 || index >= static_cast<int>(s.colliders.size())) return nullptr;
  return s.colliders[static_cast<size_t>(index)];
}

void PhysicsCore::gatherContacts() {
  // Cleared before the early return, so a step in which everything sleeps reports no begin or end
  // while contacts_ still feeds the stays.
  collisionExits_.clear();
  collisionEnters_.clear();
  if (!anyAwake_ && !structureChanged_) return;  // nothing awake: the contacts stand
  scratchContacts_.clear();
  btDispatcher* dispatcher = world_->getDispatcher();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    SimObject* A = simOf(m->getBody0());
    SimObject* B = simOf(m->getBody1());
    // At least one side must be a non-kinematic body; kinematic bodies and static colliders
    // touching each other are not reported.
    if (!A || !B || (!A->dynamic() && !B->dynamic())) continue;
    const size_t first = scratchContacts_.size();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A point 0.02 apart is skipped, while 0.005 apart or any penetration (negative distance)
      // counts.
      if (pt.getDistance() > kContactOffset) continue;
      ColliderProxy* pa = childOf(*A, pt.m_index0);
      ColliderProxy* pb = childOf(*B, pt.m_index1);
      if (!pa || !pb || pa->trigger || pb->trigger || ignored(*pa->collider, *pb->collider)) continue;
      const bool aLow = pa->id < pb->id;
      ColliderProxy* lo = aLow ? pa : pb;
      ColliderProxy* hi = aLow ? pb : pa;
      Contact* c = nullptr;
      // One manifold between compounds can cover several collider pairs, so its points are sorted
      // into contacts here. The search starts at `first`, the entries of this manifold.
      for (size_t k = first; k < scratchContacts_.size(); ++k)
        if (scratchContacts_[k].a == lo && scratchContacts_[k].b == hi) c = &scratchContacts_[k];
      if (!c) {
        Contact nc;
        nc.a = lo;
        nc.b = hi;
        nc.idA = lo->id;
        nc.idB = hi->id;
        // Uses the velocities saved before the step, as the solver has already altered the current
        // ones. A ball falling at (0, -5, 0) stored as a, on a resting floor as b, gives (0, 5,
        // 0).
        nc.relativeVelocity = hi->sim->preVelocity - lo->sim->preVelocity;
        scratchContacts_.push_back(nc);
        c = &scratchContacts_.back();
      }
      if (c->count < 4) {
        ContactPoint& cp = c->points[static_cast<size_t>(c->count++)];
        // Stored as the lower id sees it: the point on the other's surface, the normal towards it.
        if (aLow) {
          cp.point = fromBt(pt.getPositionWorldOnB());
          cp.normal = fromBt(pt.m_normalWorldOnB);
        } else {
          // Bullet's normal points from its body B to its body A. Here the stored a is on Bullet's
          // B side, so the other's surface is A's and the normal is flipped to run from the stored
          // b towards a.
          cp.point = fromBt(pt.getPositionWorldOnA());
          cp.normal = -fromBt(pt.m_normalWorldOnB);
        }
        cp.separation = pt.getDistance();
      }
    }
  }
  // Sorted for three reasons: unique removes only neighbouring duplicates, diffSorted merges by
  // key, and findPair later searches contacts_ by halves.
  std::sort(scratchContacts_.begin(), scratchContacts_.end());
  // One pair may show up in two manifolds (compound children); keep the first.
  scratchContacts_.erase(std::unique(scratchContacts_.begin(), scratchContacts_.end(),
                                     [](const Contact& x, const Contact& y) { return x.key() == y.key(); }),
                         scratchContacts_.end());
  // Old contacts are all uncounted and new ones all counted, so a lasting pair nets to zero. This
  // comes after the duplicates are removed, or a pair would be counted twice.
  for (auto& c : contacts_) {
    --c.a->overlapCount;
    --c.b->overlapCount;
  }
  for (auto& c : scratchContacts_) {
    ++c.a->overlapCount;
    ++c.b->overlapCount;
  }
  // Must precede the swap: it copies the announced flags into the new list, which then becomes
  // contacts_.
  diffSorted(contacts_, scratchContacts_, collisionExits_, collisionEnters_);
  contacts_.swap(scratchContacts_);
}

// ---- telling the components -------------------------------------------------------------------

void PhysicsCore::deliverTrigger(int phase, const ColliderPair& pr) {
  // Checked before each handler, since any of them may remove either collider and so end the
  // notification for both sides.
  auto valid = [&] { return alive(pr.a, pr.idA) && alive(pr.b, pr.idB); };
  if (!valid()) return;
  if (phase == kEnter) {
    // `pr` is a copy, so the flag is set on the entry in overlaps_; if an earlier handler removed
    // that pair, the enter is dropped. It is set before the handlers run, so that a collider
    // removed by one of them still owes its exit.
    ColliderPair* live = findPair(overlaps_, pr.key());
    if (!live) return;
    live->announced = true;
  }
  if (phase == kStay) {
    forComponentsWith(pr.a->collider->object(), kMomentVolumeStay, kNoticeVolume, valid,
                      [&](Component& c) { c.onVolumeStay(*pr.b->collider); });
    if (!valid()) return;
    forComponentsWith(pr.b->collider->object(), kMomentVolumeStay, kNoticeVolume, valid,
                      [&](Component& c) { c.onVolumeStay(*pr.a->collider); });
    return;
  }
  forComponents(pr.a->collider->object(), kNoticeVolume, valid,
                [&](Component& c) { callTrigger(c, static_cast<Phase>(phase), *pr.b->collider); });
  if (!valid()) return;
  forComponents(pr.b->collider->object(), kNoticeVolume, valid,
                [&](Component& c) { callTrigger(c, static_cast<Phase>(phase), *pr.a->collider); });
}

void PhysicsCore::deliverCollision(int phase, const Contact& ct) {
  auto valid = [&] { return alive(ct.a, ct.idA) && alive(ct.b, ct.idB); };
  if (!valid()) return;
  if (phase == kEnter) {
    Contact* live = findPair(contacts_, ct.key());
    if (!live) return;
    live->announced = true;
  }
  if (phase == kStay) {
    // The views are built only for an object with someone listening.
    auto staySide = [&](SceneObject& o, bool asA) {
      // Asks by type first, as stays recur every step and building a view copies up to four
      // points.
      bool any = false;
      for (auto& c : o.components()) any = any || (c->type().moments & kMomentContactStay);
      if (!any) return;
      Collision view = viewOf(ct, asA);
      forComponentsWith(o, kMomentContactStay, kNoticeContact, valid, [&](Component& c) { c.onContactStay(view); });
    };
    staySide(ct.a->collider->object(), true);
    if (!valid()) return;
    staySide(ct.b->collider->object(), false);
    return;
  }
  Collision forA = viewOf(ct, true);
  forComponents(ct.a->collider->object(), kNoticeContact, valid,
                [&](Component& c) { callCollision(c, static_cast<Phase>(phase), forA); });
  if (!valid()) return;
  // Built after the check above, because the handlers of a's object may have unregistered one of
  // the proxies it reads.
  Collision forB = viewOf(ct, false);
  forComponents(ct.b->collider->object(), kNoticeContact, valid,
                [&](Component& c) { callCollision(c, static_cast<Phase>(phase), forB); });
}

// Delivers triggers before collisions, and within both exits, then enters, then stays.
void PhysicsCore::dispatchNotifications() {
  if (quiet_) return;
  // Handlers may change every list; walk copies.
  std::vector<ColliderPair> pairs;
  pairs.swap(triggerExits_);
  for (auto& p : pairs) deliverTrigger(kExit, p);
  pairs.clear();
  pairs.swap(triggerEnters_);
  for (auto& p : pairs) deliverTrigger(kEnter, p);
  // Copied after the enters have gone out, so a pair that has just been announced also gets its
  // first stay in this same step.
  pairs.assign(overlaps_.begin(), overlaps_.end());
  for (auto& p : pairs)
    if (p.announced) deliverTrigger(kStay, p);
  pairs.clear();
  triggerExits_.swap(pairs);  // keep the capacity

  std::vector<Contact> contacts;
  contacts.swap(collisionExits_);
  for (auto& c : contacts) deliverCollision(kExit, c);
  contacts.clear();
  contacts.swap(collisionEnters_);
  for (auto& c : contacts) deliverCollision(kEnter, c);
  contacts.assign(contacts_.begin(), contacts_.end());
  for (auto& c : contacts)
    if (c.announced) deliverCollision(kStay, c);
  contacts.clear();
  collisionExits_.swap(contacts);
}

// ---- a collider leaving: its exits, now ---------------------------------------------------------

void PhysicsCore::takePairsOf(ColliderProxy& p, std::vector<Partner>& trig, std::vector<Partner>& touch) {
  auto take = [&](auto& list, std::vector<Partner>& out) {
    for (auto& e : list)
      if (e.a == &p || e.b == &p) {
        // Counts are lowered for every pair taken, announced or not, because they were raised when
        // the pair was found. Only announced ones become partners that are owed an exit.
        ColliderProxy* other = e.a == &p ? e.b : e.a;
        --other->overlapCount;
        --p.overlapCount;
        if (!e.announced) continue;
        Partner pt;
        pt.proxy = other;
        pt.id = other->id;
        pt.selfIsA = e.a == &p;
        pt.wasBody = bodyOf(p) != nullptr;
        out.push_back(pt);
      }
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& e) { return e.a == &p || e.b == &p; }), list.end());
  };
  take(overlaps_, trig);
  take(contacts_, touch);
  // Pairs already diffed for this step's dispatch would name a dead proxy.
  auto gone = [&](auto& e) { return e.a == &p || e.b == &p; };
  // The proxy is also removed from the lists waiting for dispatch; the exits it owes are returned
  // through `trig` and `touch` instead.
  triggerEnters_.erase(std::remove_if(triggerEnters_.begin(), triggerEnters_.end(), gone), triggerEnters_.end());
  triggerExits_.erase(std::remove_if(triggerExits_.begin(), triggerExits_.end(), gone), triggerExits_.end());
  collisionEnters_.erase(std::remove_if(collisionEnters_.begin(), collisionEnters_.end(), gone),
                         collisionEnters_.end());
  collisionExits_.erase(std::remove_if(collisionExits_.begin(), collisionExits_.end(), gone), collisionExits_.end());
  // Bodies resting on what leaves must notice it is gone.
  for (auto& t : touch)
    if (t.proxy->sim && t.proxy->sim->kind == SimKind::Body) t.proxy->sim->rigid()->activate(true);
}

// Tells both sides at once, the leaving collider's object first. Only the partner is checked for
// being alive, since `self` is the one on its way out.
void PhysicsCore::exitTrigger(Collider& self, const Partner& pt) {
  auto valid = [&] { return alive(pt.proxy, pt.id); };
  if (!valid()) return;
  Collider* other = pt.proxy->collider;
  forComponents(self.object(), kNoticeVolume, valid, [&](Component& c) { c.onVolumeLeave(*other); });
  if (!valid()) return;
  forComponents(pt.proxy->collider->object(), kNoticeVolume, valid,
                [&](Component& c) { c.onVolumeLeave(self); });
}

// Both views carry just the colliders and the other side's body; contact points and relative
// velocity are left at their defaults, as a Partner does not keep them.
void PhysicsCore::exitCollision(Collider& self, const Partner& pt) {
  auto valid = [&] { return alive(pt.proxy, pt.id); };
  if (!valid()) return;
  Collision forSelf;
  forSelf.collider = pt.proxy->collider;
  forSelf.rigidbody = bodyOf(*pt.proxy);
  forSelf.thisCollider = &self;
  forComponents(self.object(), kNoticeContact, valid,
                [&](Component& c) { c.onContactEnd(forSelf); });
  if (!valid()) return;
  Collision forOther;
  forOther.collider = &self;
  forOther.rigidbody = self.attachedBody();
  forOther.thisCollider = pt.proxy->collider;
  forComponents(pt.proxy->collider->object(), kNoticeContact, valid,
                [&](Component& c) { c.onContactEnd(forOther); });
}

}  // namespace platform::detail
