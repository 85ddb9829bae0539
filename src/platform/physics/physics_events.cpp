// Trigger overlaps and collision contacts: finding them after each step, and telling both
// objects' components about enters, stays and exits.

#include <algorithm>

#include "platform/core/lifecycle.h"
#include "platform/physics/physics_core.h"

namespace platform::detail {

namespace {

// Bullet keeps contacts a little apart; closer than this counts as touching.
constexpr float kContactOffset = 0.01f;

enum Phase { kEnter, kStay, kExit };

bool alive(const ColliderProxy* p, uint32_t id) { return p && p->live && p->id == id; }

// Calls `call` on every component of `o` as they are now, disabled ones included, while
// `valid()` holds; one that handles `notice` and whose start is due starts first. Handlers may add, remove or
// destroy anything meanwhile: a component destroyed or removed during the physics step is
// only marked, and freed at the end of the frame, so the pointers taken here stay readable
// throughout.
template <class Valid, class Call>
void forComponents(SceneObject& o, uint32_t notice, Valid&& valid, Call&& call) {
  Component* small[16];
  std::vector<Component*> big;
  const size_t n = o.components().size();
  Component** cs = small;
  if (n > 16) {
    big.resize(n);
    cs = big.data();
  }
  for (size_t i = 0; i < n; ++i) cs[i] = o.components()[i].get();
  for (size_t i = 0; i < n; ++i) {
    if (!valid()) return;
    if (!startIfDue(*cs[i], notice) || !valid()) continue;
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
  size_t i = 0, j = 0;
  while (i < before.size() || j < after.size()) {
    if (j == after.size() || (i < before.size() && before[i].key() < after[j].key())) {
      if (before[i].announced) gone.push_back(before[i]);
      ++i;
    } else if (i == before.size() || after[j].key() < before[i].key()) {
      after[j].announced = false;
      arrived.push_back(after[j++]);
    } else {
      after[j++].announced = before[i++].announced;
    }
  }
}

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
  if (!a || !b || (a->kind != SimKind::Trigger && b->kind != SimKind::Trigger)) return;
  if (a->id > b->id) std::swap(a, b);
  TriggerCandidate& c = candidates_[(uint64_t(a->id) << 32) | b->id];
  c = TriggerCandidate();
  c.a = a;
  c.b = b;
  c.idA = a->id;
  c.idB = b->id;
  candidatesChanged_ = true;
}

void PhysicsCore::pairRemoved(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
  SimObject* a = simOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  SimObject* b = simOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return;
  if (a->id > b->id) std::swap(a, b);
  if (candidates_.erase((uint64_t(a->id) << 32) | b->id)) candidatesChanged_ = true;
}

bool PhysicsCore::triggerPairQualifies(const ColliderProxy& a, const ColliderProxy& b) const {
  if (!a.trigger && !b.trigger) return false;
  if (!a.mover && !b.mover) return false;
  if (&a.collider->object() == &b.collider->object()) return false;
  if (a.bodySim && a.bodySim == b.bodySim) return false;
  if (!layersCollide(a.layer, b.layer)) return false;
  return !ignored(*a.collider, *b.collider);
}

// ---- after the step: who overlaps, who touches ------------------------------------------------

void PhysicsCore::evaluateTriggers() {
  if (!candidatesChanged_ && !anyChange_) return;  // nothing moved: the overlaps stand
  scratchPairs_.clear();
  for (auto it = candidates_.begin(); it != candidates_.end();) {
    TriggerCandidate& c = it->second;
    if (!c.a->live || !c.b->live || c.a->id != c.idA || c.b->id != c.idB) {
      it = candidates_.erase(it);
      continue;
    }
    bool fresh = c.evaluated && c.versionA == c.a->version && c.versionB == c.b->version;
    if (!fresh) {
      c.overlapping.clear();
      for (ColliderProxy* pa : c.a->colliders)
        for (ColliderProxy* pb : c.b->colliders)
          if (triggerPairQualifies(*pa, *pb) && overlaps(pa->world, pb->world))
            c.overlapping.push_back(pa->id < pb->id ? std::make_pair(pa, pb) : std::make_pair(pb, pa));
      c.versionA = c.a->version;
      c.versionB = c.b->version;
      c.evaluated = true;
    }
    for (auto& [x, y] : c.overlapping) scratchPairs_.push_back(ColliderPair{x, y, x->id, y->id});
    ++it;
  }
  std::sort(scratchPairs_.begin(), scratchPairs_.end());
  triggerExits_.clear();
  triggerEnters_.clear();
  for (auto& p : overlaps_) {
    --p.a->overlapCount;
    --p.b->overlapCount;
  }
  for (auto& p : scratchPairs_) {
    ++p.a->overlapCount;
    ++p.b->overlapCount;
  }
  diffSorted(overlaps_, scratchPairs_, triggerExits_, triggerEnters_);
  overlaps_.swap(scratchPairs_);
  candidatesChanged_ = false;
  anyChange_ = false;
}

static ColliderProxy* childOf(const SimObject& s, int index) {
  if (s.colliders.empty()) return nullptr;
  if (!s.compound) return s.colliders[0];
  if (index < 0 || index >= static_cast<int>(s.colliders.size())) return nullptr;
  return s.colliders[static_cast<size_t>(index)];
}

void PhysicsCore::gatherContacts() {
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
    if (!A || !B || (!A->dynamic() && !B->dynamic())) continue;
    const size_t first = scratchContacts_.size();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kContactOffset) continue;
      ColliderProxy* pa = childOf(*A, pt.m_index0);
      ColliderProxy* pb = childOf(*B, pt.m_index1);
      if (!pa || !pb || pa->trigger || pb->trigger || ignored(*pa->collider, *pb->collider)) continue;
      const bool aLow = pa->id < pb->id;
      ColliderProxy* lo = aLow ? pa : pb;
      ColliderProxy* hi = aLow ? pb : pa;
      Contact* c = nullptr;
      for (size_t k = first; k < scratchContacts_.size(); ++k)
        if (scratchContacts_[k].a == lo && scratchContacts_[k].b == hi) c = &scratchContacts_[k];
      if (!c) {
        Contact nc;
        nc.a = lo;
        nc.b = hi;
        nc.idA = lo->id;
        nc.idB = hi->id;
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
          cp.point = fromBt(pt.getPositionWorldOnA());
          cp.normal = -fromBt(pt.m_normalWorldOnB);
        }
        cp.separation = pt.getDistance();
      }
    }
  }
  std::sort(scratchContacts_.begin(), scratchContacts_.end());
  // One pair may show up in two manifolds (compound children); keep the first.
  scratchContacts_.erase(std::unique(scratchContacts_.begin(), scratchContacts_.end(),
                                     [](const Contact& x, const Contact& y) { return x.key() == y.key(); }),
                         scratchContacts_.end());
  for (auto& c : contacts_) {
    --c.a->overlapCount;
    --c.b->overlapCount;
  }
  for (auto& c : scratchContacts_) {
    ++c.a->overlapCount;
    ++c.b->overlapCount;
  }
  diffSorted(contacts_, scratchContacts_, collisionExits_, collisionEnters_);
  contacts_.swap(scratchContacts_);
}

// ---- telling the components -------------------------------------------------------------------

void PhysicsCore::deliverTrigger(int phase, const ColliderPair& pr) {
  auto valid = [&] { return alive(pr.a, pr.idA) && alive(pr.b, pr.idB); };
  if (!valid()) return;
  if (phase == kEnter) {
    ColliderPair* live = findPair(overlaps_, pr.key());
    if (!live) return;
    live->announced = true;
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
  Collision forA = viewOf(ct, true);
  forComponents(ct.a->collider->object(), kNoticeContact, valid,
                [&](Component& c) { callCollision(c, static_cast<Phase>(phase), forA); });
  if (!valid()) return;
  Collision forB = viewOf(ct, false);
  forComponents(ct.b->collider->object(), kNoticeContact, valid,
                [&](Component& c) { callCollision(c, static_cast<Phase>(phase), forB); });
}

void PhysicsCore::dispatchNotifications() {
  if (quiet_) return;
  // Handlers may change every list; walk copies.
  std::vector<ColliderPair> pairs;
  pairs.swap(triggerExits_);
  for (auto& p : pairs) deliverTrigger(kExit, p);
  pairs.clear();
  pairs.swap(triggerEnters_);
  for (auto& p : pairs) deliverTrigger(kEnter, p);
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
  triggerEnters_.erase(std::remove_if(triggerEnters_.begin(), triggerEnters_.end(), gone), triggerEnters_.end());
  triggerExits_.erase(std::remove_if(triggerExits_.begin(), triggerExits_.end(), gone), triggerExits_.end());
  collisionEnters_.erase(std::remove_if(collisionEnters_.begin(), collisionEnters_.end(), gone),
                         collisionEnters_.end());
  collisionExits_.erase(std::remove_if(collisionExits_.begin(), collisionExits_.end(), gone), collisionExits_.end());
  // Bodies resting on what leaves must notice it is gone.
  for (auto& t : touch)
    if (t.proxy->sim && t.proxy->sim->kind == SimKind::Body) t.proxy->sim->rigid()->activate(true);
}

void PhysicsCore::exitTrigger(Collider& self, const Partner& pt) {
  auto valid = [&] { return alive(pt.proxy, pt.id); };
  if (!valid()) return;
  Collider* other = pt.proxy->collider;
  forComponents(self.object(), kNoticeVolume, valid, [&](Component& c) { c.onVolumeLeave(*other); });
  if (!valid()) return;
  forComponents(pt.proxy->collider->object(), kNoticeVolume, valid,
                [&](Component& c) { c.onVolumeLeave(self); });
}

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
