/*
 * Implements the scene tree's objects: their place among parents and children, their pose, the
 * lookup of components and the delivery of messages to them. Local position, rotation and scale
 * are the stored truth; the world matrix is a cache, marked stale down the whole tree by each pose
 * change and rebuilt on demand. Activation, storage moves and adding or removing components are
 * handed to the engine's Lifecycle, directly or through its removal queue. Messages go through a
 * per-object table of receivers, built at the first send of a message and discarded once
 * componentsVersion_ has moved on.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"

namespace platform {

// Links the object nowhere: putting it under a parent or into a list of roots is a separate step.
SceneObject::SceneObject(Engine& e, std::string name, Storage storage)
    : engine_(&e), name_(std::move(name)), storage_(storage), seq_(e.nextSequence()) {}

// After a destruction the handle is stale already and this does nothing; it only matters for
// an object freed without being destroyed.
SceneObject::~SceneObject() { detail::objectSlots().remove(slot_); }

void SceneObject::setTag(std::string t) { tag_ = std::move(t); }

void SceneObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    engine_->log().error("Layer " + std::to_string(layer) + " for '" + name_ + "' ignored: layers are 0 to 31",
                         ObjectRef(this));
    return;
  }
  layer_ = layer;
}

void SceneObject::keepAcrossLoads() {
  if (storage_ == Storage::Template) return;
  // Storage is changed for the whole tree, so calling this on a child keeps its root and all its
  // siblings as well.
  SceneObject* r = &root();
  if (r->storage_ == Storage::Persistent) return;
  engine_->lifecycle().setStorage(*r, Storage::Persistent);
}

void SceneObject::copyBasicsFrom(const SceneObject& from) {
  tag_ = from.tag_;
  layer_ = from.layer_;
  // Only the object's own switch is copied. activeInHierarchy_ is not recomputed and no component
  // is notified, so the activation has to be worked out afterwards.
  activeSelf_ = from.activeSelf_;
  localPos_ = from.localPos_;
  localRot_ = from.localRot_;
  localScale_ = from.localScale_;
  markPoseChanged();
}

// ---- activation ----

void SceneObject::applyActivation(Engine& engine, const std::vector<SceneObject*>& on,
                                  const std::vector<SceneObject*>& off) {
  engine.lifecycle().apply(on, off);
}

void SceneObject::enterStorage(Storage s, std::vector<SceneObject*>& becameActive) {
  engine_->lifecycle().enterStorage(*this, s, becameActive);
}

void SceneObject::setActive(bool on) { engine_->lifecycle().setActive(*this, on); }

// ---- hierarchy ----

void SceneObject::setParent(SceneObject* p, bool keepWorld) {
  if (p == parent_ || destroyed_) return;
  // isChildOf also accepts the object itself, so this refuses self-parenting too. A cycle would
  // make the walks in root(), path() and markPoseChanged endless.
  if (p && p->isChildOf(*this)) {
    engine_->log().error("Cannot make an object a child of its own descendant", ObjectRef(this));
    return;
  }
  // Read before the move: afterwards the unchanged local values would describe a pose relative to
  // the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  engine_->lifecycle().moveUnder(*this, p);
  // Without keepWorld the local values stay as they are, and the object jumps to that pose
  // relative to its new parent.
  if (keepWorld) {
    if (p) {
      Quat pr = p->rotation();
      localRot_ = normalizedOrIdentity(glm::inverse(pr) * wr);
      localPos_ = p->inverseTransformPoint(wp);
      Vec3 ps = p->lossyScale();
      // World scale 6 under a parent scale of 2 gives a local scale of 3. An axis on which the
      // parent's scale is zero cannot be divided out and takes the world value as it is.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPos_ = wp;
      localRot_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values did not change, because the cached world matrix was built
  // from the old parent.
  markPoseChanged();
  // Last, so that component code run by an activation change already sees the final parent and
  // pose.
  engine_->lifecycle().refresh(*this);
}

size_t SceneObject::siblingIndex() const {
  // A root has no parent list and is looked up among the roots of its own storage. An object found
  // in no list reports 0, the same as a first one.
  const auto& list = parent_ ? parent_->children_ : (storage_ == Storage::Scene ? engine_->sceneRoots() : storage_ == Storage::Persistent ? engine_->persistentRoots() : engine_->templateRoots());
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<size_t>(it - list.begin());
}

void SceneObject::setSiblingIndex(size_t i) {
  // Roots are not reordered.
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts in the list without this object: moving A to 1 in A, B, C gives B, A, C.
  // Larger indices put it last.
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(std::min(i, sib.size())), this);
}

SceneObject* SceneObject::findChild(std::string_view n) const {
  // Direct children only; among equal names the first in sibling order wins.
  for (auto* c : children_)
    if (c->name_ == n) return c;
  return nullptr;
}

SceneObject* SceneObject::findPath(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Empty parts are skipped, so "a//b" equals "a/b", a leading slash does not mean the root, and
    // an empty path returns this object. A part that is not found makes `cur` null and ends the
    // loop.
    cur = part.empty() ? cur : cur->findChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

SceneObject& SceneObject::root() {
  SceneObject* r = this;
  while (r->parent_) r = r->parent_;
  return *r;
}

bool SceneObject::isChildOf(const SceneObject& a) const {
  // The walk begins at the object itself, so an object counts as its own child here.
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &a) return true;
  return false;
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

// ---- transform ----

void SceneObject::markPoseChanged() {
  worldDirty_ = true;
  ++poseVersion_;
  // Goes through the whole tree even where a child is stale already: stopping there would leave
  // that child's version number behind, and whoever compares versions would miss the move.
  for (auto* c : children_) c->markPoseChanged();
}

void SceneObject::updateWorldCache() const {
  Mat4 local = glm::translate(Mat4(1.0f), localPos_) * glm::mat4_cast(localRot_) * glm::scale(Mat4(1.0f), localScale_);
  // Asking the parent through localToWorld refreshes stale ancestors first, so one read repairs
  // the chain upwards and leaves siblings for later.
  world_ = parent_ ? parent_->localToWorld() * local : local;
  worldDirty_ = false;
}

const Mat4& SceneObject::localToWorld() const {
  if (worldDirty_) updateWorldCache();
  return world_;
}

// Inverted anew on each call and not cached; keep the result when converting many points.
Mat4 SceneObject::worldToLocal() const { return glm::inverse(localToWorld()); }

void SceneObject::setLocalPosition(Vec3 p) {
  localPos_ = p;
  markPoseChanged();
}
void SceneObject::setLocalRotation(Quat q) {
  localRot_ = normalizedOrIdentity(q);
  markPoseChanged();
}
void SceneObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  markPoseChanged();
}

Vec3 SceneObject::position() const { return Vec3(localToWorld()[3]); }

// Multiplied up from the local rotations, not read from the world matrix, where scale would
// distort the axes.
Quat SceneObject::rotation() const { return parent_ ? normalizedOrIdentity(parent_->rotation() * localRot_) : localRot_; }

// A per-axis product that ignores rotation. Under a parent scaled (2, 1, 1), a child turned 90
// degrees about y still reports its x as doubled, although the stretch runs along its z.
Vec3 SceneObject::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void SceneObject::setPosition(Vec3 p) {
  localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  markPoseChanged();
}

void SceneObject::setRotation(Quat q) {
  q = normalizedOrIdentity(q);
  localRot_ = parent_ ? normalizedOrIdentity(glm::inverse(parent_->rotation()) * q) : q;
  markPoseChanged();
}

void SceneObject::setPositionAndRotation(Vec3 p, Quat q) {
  q = normalizedOrIdentity(q);
  if (parent_) {
    localPos_ = parent_->inverseTransformPoint(p);
    localRot_ = normalizedOrIdentity(glm::inverse(parent_->rotation()) * q);
  } else {
    localPos_ = p;
    localRot_ = q;
  }
  // One mark for both changes, so the version rises by one where separate setters would raise it
  // by two.
  markPoseChanged();
}

void SceneObject::setWorldPoseFromSubsystem(Vec3 p, Quat q, uint64_t& seenVersion) {
  setPositionAndRotation(p, q);
  // Taken after the write, so the subsystem can tell its own update from a later move by someone
  // else.
  seenVersion = poseVersion_;
}

Vec3 SceneObject::forward() const { return rotation() * kForward; }
Vec3 SceneObject::right() const { return rotation() * kRight; }
Vec3 SceneObject::up() const { return rotation() * kUp; }

Vec3 SceneObject::transformPoint(Vec3 l) const { return Vec3(localToWorld() * Vec4(l, 1.0f)); }
Vec3 SceneObject::inverseTransformPoint(Vec3 w) const { return Vec3(worldToLocal() * Vec4(w, 1.0f)); }
// Rotation only: length is kept and scale ignored, unlike transformVector, which applies scale
// but, with w = 0, no translation.
Vec3 SceneObject::transformDirection(Vec3 l) const { return rotation() * l; }
Vec3 SceneObject::inverseTransformDirection(Vec3 w) const { return glm::inverse(rotation()) * w; }
Vec3 SceneObject::transformVector(Vec3 l) const { return Vec3(localToWorld() * Vec4(l, 0.0f)); }

// In Self space the offset is rotated but not scaled, so the object moves by the given world
// distance.
void SceneObject::translate(Vec3 d, Space s) { setPosition(position() + (s == Space::Self ? rotation() * d : d)); }

void SceneObject::rotate(Vec3 e, Space s) {
  Quat q = quatFromEuler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (s == Space::Self) setLocalRotation(localRot_ * q);
  else setRotation(q * rotation());
}

void SceneObject::rotate(Vec3 axis, float degrees, Space s) {
  Quat q = angleAxis(degrees, axis);
  if (s == Space::Self) setLocalRotation(localRot_ * q);
  else setRotation(q * rotation());
}

void SceneObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = angleAxis(degrees, axis);
  // The offset from the point and the object's orientation turn together. An object at (2, 0, 0)
  // taken 90 degrees about up around the origin ends at (0, 0, -2), still showing the same side to
  // it.
  setPositionAndRotation(point + q * (position() - point), q * rotation());
}

void SceneObject::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  // At its own position there is no direction to look in; the rotation is kept, where lookRotation
  // would reset it to identity.
  if (glm::length(d) < 1e-6f) return;
  setRotation(lookRotation(d, worldUp));
}

// ---- components ----

Component* SceneObject::addComponent(const TypeInfo& type) {
  // A destroyed object refuses silently and an abstract type with an error; both give null, so
  // callers must check the result.
  if (destroyed_) return nullptr;
  if (!type.create) {
    engine_->log().error("Cannot add component of abstract type " + type.name, ObjectRef(this));
    return nullptr;
  }
  return engine_->lifecycle().addComponent(*this, type);
}

Component* SceneObject::addComponent(std::string_view typeName) {
  const TypeInfo* t = TypeRegistry::instance().find(typeName);
  if (!t) {
    engine_->log().error("Can't add component: unknown component type '" + std::string(typeName) + "'", ObjectRef(this));
    return nullptr;
  }
  return addComponent(*t);
}

void SceneObject::removeComponent(Component* c) {
  if (!c || c->destroyed_ || c->object_ != this) return;
  // Only queued: until the engine carries it out, the component is still found by getComponent and
  // still receives messages. removeComponentNow does it within the call.
  engine_->queueRemoval(c);
}

void SceneObject::removeComponentNow(Component* c) {
  if (!c || c->destroyed_ || c->object_ != this) return;
  engine_->lifecycle().removeComponent(*c);
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
  // Destroyed components can still be in the list, so each search skips them. A derived type
  // matches its base, and the earliest match in the list wins.
  for (auto& c : components_)
    if (!c->destroyed_ && c->type_->isA(&type)) return c.get();
  return nullptr;
}

Component* SceneObject::getComponent(std::string_view typeName) const {
  const TypeInfo* t = TypeRegistry::instance().find(typeName);
  return t ? getComponent(*t) : nullptr;
}

void SceneObject::collectInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const {
  // Appends without clearing `out`, parents before children. This object is searched even when
  // inactive; includeInactive decides only about children, and a skipped child takes its whole
  // branch with it.
  for (auto& c : components_)
    if (!c->destroyed_ && c->type_->isA(&type)) out.push_back(c.get());
  for (auto* ch : children_)
    if (includeInactive || ch->activeInHierarchy_) ch->collectInChildren(type, includeInactive, out);
}

Component* SceneObject::getComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  // Same order and same rule for inactive children as collectInChildren, but it stops at the first
  // match.
  if (Component* c = getComponent(type)) return c;
  for (auto* ch : children_)
    if (includeInactive || ch->activeInHierarchy_)
      if (Component* c = ch->getComponentInChildren(type, includeInactive)) return c;
  return nullptr;
}

Component* SceneObject::getComponentInParent(const TypeInfo& type) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (Component* c = o->getComponent(type)) return c;
  return nullptr;
}

// ---- messages ----

// Who handles `msg` here: the one rule both the table and its check follow.
template <class Fn>
void SceneObject::forEachHandler(MessageId msg, Fn&& fn) const {
  // The list order here is also the order in which receivers are called.
  for (auto& owned : components_) {
    Component* c = owned.get();
    if (c->destroyed_) continue;
    if (const MessageInfo* m = c->type_->findMessage(msg)) fn(*c, *m);
  }
}

// Inline, as deliver below: only this file sends, and a send is mostly this lookup.
inline size_t SceneObject::receiversOf(MessageId msg) {
  // The table is a flat row of runs, one per message, and the first entry of a run holds its
  // length. With runs of 3 and 1 the heads are at 0 and 3, so stepping by count compares heads
  // only.
  if (receiversVersion_ == componentsVersion_)
    for (size_t k = 0; k < receivers_.size(); k += receivers_[k].count)
      if (receivers_[k].msg == msg) return k;
  return addReceivers(msg);
}

size_t SceneObject::addReceivers(MessageId msg) {
  if (receiversVersion_ != componentsVersion_) {
    // A change of components makes the runs of all messages stale at once; each is built again
    // when it is next sent.
    receivers_.clear();
    receiversVersion_ = componentsVersion_;
  }
  const size_t first = receivers_.size();
  forEachHandler(msg, [&](Component& c, const MessageInfo& m) {
    Receiver r;
    r.msg = msg;
    r.component = &c;
    r.handle = ComponentHandle(&c);
    r.thunk = m.thunk;
    r.routine = m.routine;
    std::memcpy(r.fn, m.fn, sizeof r.fn);
    receivers_.push_back(r);
  });
  // An entry without a component records that nobody handles the message, so repeated sends do not
  // search the components again.
  if (receivers_.size() == first) {
    Receiver nobody;
    nobody.msg = msg;
    receivers_.push_back(nobody);
  }
  receivers_[first].count = static_cast<uint32_t>(receivers_.size() - first);
  return first;
}

// `r` must not refer into receivers_: the handler may rework that table, and r.component is still
// read afterwards to start the routine. Callers pass a copy.
void SceneObject::callReceiver(const Receiver& r, MessageId msg, const MessageArg& arg) {
  if (r.routine) {
    Routine routine;
    r.thunk(r.fn, *r.component, arg, &routine);
    if (routine.valid()) r.component->startRoutine(std::move(routine), msg.name());
  } else {
    r.thunk(r.fn, *r.component, arg, nullptr);
  }
}

inline bool SceneObject::deliver(MessageId msg, const MessageArg& arg) {
  const size_t first = receiversOf(msg);
  // This reference is good only until a handler runs, since a nested send can reallocate the
  // table.
  const Receiver& head = receivers_[first];
  if (!head.component) return false;
  if (head.count > 1) {
    deliverToSeveral(first, msg, arg);
    return true;
  }
  // Nothing comes after it, so a handler that changes the components changes nothing here.
  if (head.routine) {
    // Copied because callReceiver uses the entry again after the handler has returned; the plain
    // call below does not.
    callReceiver(Receiver(head), msg, arg);
  } else {
    const MessageInfo::Thunk thunk = head.thunk;
    thunk(head.fn, *head.component, arg, nullptr);  // the thunk reads fn before the handler runs
  }
  return true;
}

void SceneObject::deliverToSeveral(size_t first, MessageId msg, const MessageArg& arg) {
  // A handler may add components (they wait for the next send), remove some (they are
  // skipped when their turn comes), or send further messages that rework the table: walk
  // a copy of this message's receivers.
  std::array<Receiver, 4> local;
  std::vector<Receiver> many;
  const size_t count = receivers_[first].count;
  const auto from = receivers_.begin() + static_cast<std::ptrdiff_t>(first);
  Receiver* list = local.data();
  // Up to four receivers are copied onto the stack; only longer lists allocate.
  if (count > local.size()) {
    many.assign(from, from + static_cast<std::ptrdiff_t>(count));
    list = many.data();
  } else {
    std::copy_n(from, count, local.begin());
  }
  const uint64_t version = componentsVersion_;
  for (size_t k = 0; k < count; ++k) {
    // Handles are looked up only once the components have changed since the start, which keeps the
    // usual send cheap. A receiver removed by an earlier handler then fails the lookup and is
    // skipped.
    if (componentsVersion_ != version && !list[k].handle.get()) continue;
    callReceiver(list[k], msg, arg);
    // A handler that deactivates or destroys the object ends the delivery for the remaining
    // receivers.
    if (!activeInHierarchy_ || destroyed_) break;
  }
}

void SceneObject::validateReceivers(std::vector<std::string>& problems) const {
  if (receiversVersion_ != componentsVersion_) return;  // worked out again at the next send
  // The minimum step of 1 keeps a damaged count of 0 from looping forever; such an entry is
  // reported through `same`.
  for (size_t k = 0; k < receivers_.size(); k += std::max<uint32_t>(receivers_[k].count, 1)) {
    const Receiver& head = receivers_[k];
    const MessageId msg = head.msg;
    std::vector<const Receiver*> kept;
    // For an entry without a component the list stays empty, so it passes only if no component
    // handles the message now.
    if (head.component)
      for (size_t i = k; i < k + head.count && i < receivers_.size(); ++i) kept.push_back(&receivers_[i]);
    size_t n = 0;
    bool same = head.count >= 1;
    forEachHandler(msg, [&](Component& c, const MessageInfo& m) {
      if (n >= kept.size() || kept[n]->component != &c || kept[n]->thunk != m.thunk ||
          std::memcmp(kept[n]->fn, m.fn, sizeof m.fn) != 0)
        same = false;
      ++n;
    });
    // The count is compared as well, because a handler missing at the end would not show up in the
    // pairwise check.
    if (!same || n != kept.size()) {
      std::string problem = path();
      problem += ": the receivers kept for message '" + msg.name() + "' are stale but not marked to be worked out again";
      problems.push_back(std::move(problem));
    }
  }
}

namespace {
// Out of line: a send that nobody had to answer should not pay for building this text.
[[gnu::noinline]] void logUnanswered(const SceneObject& o, MessageId msg, const char* whom) {
  o.engine().log().error("Message '" + msg.name() + "' to '" + o.name() + "'" + whom + " found no component that handles it",
                         ObjectRef(&o));
}
}  // namespace

bool SceneObject::sendMessageByTable(MessageId msg, const MessageArg& arg, bool requireReceiver) {
  // An inactive or destroyed object and an invalid message count as unanswered, just like a
  // message without a handler.
  if (activeInHierarchy_ && !destroyed_ && msg.valid() && deliver(msg, arg)) return true;
  if (requireReceiver) logUnanswered(*this, msg, "");
  return false;
}

bool SceneObject::broadcastMessage(MessageId msg, const MessageArg& arg, bool requireReceiver) {
  bool answered = false;
  if (activeInHierarchy_ && !destroyed_ && msg.valid()) {
    // Targets are collected before the first delivery, since handlers may change the tree. Objects
    // that join it during the broadcast are not reached.
    std::vector<ObjectRef> targets;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
      if (!o->activeInHierarchy_) return;
      targets.push_back(ObjectRef(o));
      for (auto* c : o->children_) collect(c);
    };
    collect(this);
    // Each target is checked again, as an earlier handler may have destroyed or deactivated it.
    // deliver stands before the || so that it runs even after an earlier object has answered.
    for (auto& t : targets)
      if (SceneObject* o = t.get(); o && o->activeInHierarchy_) answered = o->deliver(msg, arg) || answered;
  }
  if (!answered && requireReceiver) logUnanswered(*this, msg, " and its children");
  return answered;
}

}  // namespace platform
