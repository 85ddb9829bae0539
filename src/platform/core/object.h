#pragma once
// A scene object: name, tag, layer, activation, its place in the hierarchy, its transform
// and its components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

class Engine;

enum class Space { Self, World };

// Where an object lives: in the current scene, kept across scene loads, or stored as a
// template outside any scene (never updated, never found, only copied).
enum class Storage { Scene, Persistent, Template };

class alignas(64) SceneObject {
public:
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Engine& engine() const { return *engine_; }
  ObjectRef handle() const { return ObjectRef(this); }

  // ---- identity ----
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);  // "" clears it: an object without a tag has the empty tag
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // 0..31; out of range is logged and ignored
  Storage storage() const { return storage_; }
  bool isTemplate() const { return storage_ == Storage::Template; }
  // Keeps this root object (and its children) alive across scene loads.
  void keepAcrossLoads();
  uint64_t sceneOrder() const { return seq_; }

  // ---- activation ----
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Switches the object on or off with its children; the components' moments run inside
  // the call. Setting the state it already has does nothing.
  void setActive(bool on);

  // ---- hierarchy ----
  SceneObject* parent() const { return parent_; }
  // Re-parents. With keepWorld the world pose stays, otherwise the local one. nullptr makes
  // it a root of its scene.
  void setParent(SceneObject* parent, bool keepWorld = true);
  const std::vector<SceneObject*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  size_t siblingIndex() const;
  void setSiblingIndex(size_t i);
  SceneObject* findChild(std::string_view name) const;  // direct children only
  SceneObject* findPath(std::string_view path) const;   // "a/b/c" below this object
  SceneObject& root();
  bool isChildOf(const SceneObject& ancestor) const;   // true for itself too
  std::string path() const;                            // "Root/Child/Leaf"

  // ---- transform ----
  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);  // normalised on the way in
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return eulerFromQuat(localRot_); }
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(quatFromEuler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);  // normalised on the way in
  void setPositionAndRotation(Vec3 p, Quat q);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(Vec3 e) { setRotation(quatFromEuler(e)); }

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  void setForward(Vec3 f) { setRotation(lookRotation(f, kUp)); }

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const;        // rotation only
  Vec3 inverseTransformDirection(Vec3 world) const;  // rotation only
  Vec3 transformVector(Vec3 local) const;            // rotation and scale

  void translate(Vec3 delta, Space space = Space::Self);
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  void lookAt(Vec3 target, Vec3 worldUp = kUp);
  void lookAt(const SceneObject& target, Vec3 worldUp = kUp) { lookAt(target.position(), worldUp); }

  // Bumped whenever the world pose of this object changes (own or an ancestor's move);
  // subsystems compare it to decide whether to push the pose to their own copies.
  uint64_t poseVersion() const { return poseVersion_; }
  // Used by subsystems that move the object themselves (physics bodies, agents) so that
  // their own write is not mistaken for an outside move.
  void setWorldPoseFromSubsystem(Vec3 p, Quat q, uint64_t& seenVersion);

  // ---- components ----
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(*typeInfoOf<T>()));
  }
  Component* addComponent(const TypeInfo& type);
  Component* addComponent(std::string_view typeName);  // nullptr for an unknown name
  // Removed at the end of the frame; its routines end now.
  void removeComponent(Component* c);
  void removeComponentNow(Component* c);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component joins, leaves or dies; what remembers a sibling (a
  // renderer its mesh filter) compares it instead of searching again.
  uint64_t componentsVersion() const { return componentsVersion_; }
  Component* getComponent(const TypeInfo& type) const;
  Component* getComponent(std::string_view typeName) const;
  template <class T>
  T* getComponent() const {
    return static_cast<T*>(getComponent(*typeInfoOf<T>()));
  }
  template <class T>
  bool hasComponent() const {
    return getComponent<T>() != nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->isDestroyed() && c->type().isA(typeInfoOf<T>())) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  // This object and its descendants, depth first in child order. Inactive descendants are
  // skipped unless includeInactive; the object itself always counts.
  Component* getComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(getComponentInChildren(*typeInfoOf<T>(), includeInactive));
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<Component*> found;
    collectInChildren(*typeInfoOf<T>(), includeInactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(static_cast<T*>(c));
    return out;
  }
  Component* getComponentInParent(const TypeInfo& type) const;  // itself, then ancestors
  template <class T>
  T* getComponentInParent() const {
    return static_cast<T*>(getComponentInParent(*typeInfoOf<T>()));
  }

  // ---- messages by name ----
  // Runs the handler on every component of this object that declares it, disabled ones
  // included; an inactive object receives nothing. Returns whether anyone answered; with
  // requireReceiver, nobody answering logs an error.
  bool sendMessage(MessageId msg, const MessageArg& arg = {}, bool requireReceiver = false) {
    // Inline for the common case: the first message this object was sent, one plain handler,
    // nothing changed since.
    if (activeInHierarchy_ && !destroyed_ && receiversVersion_ == componentsVersion_ && !receivers_.empty()) {
      const Receiver& r = receivers_.front();
      if (r.msg == msg && r.count == 1 && r.component && !r.routine) {
        r.thunk(r.fn, *r.component, arg, nullptr);  // the thunk reads fn before the handler runs
        return true;
      }
    }
    return sendMessageByTable(msg, arg, requireReceiver);
  }
  bool sendMessage(std::string_view msg, const MessageArg& arg = {}, bool requireReceiver = false) {
    return sendMessage(MessageId(msg), arg, requireReceiver);
  }
  // The same on this object and all its active descendants.
  bool broadcastMessage(MessageId msg, const MessageArg& arg = {}, bool requireReceiver = false);
  bool broadcastMessage(std::string_view msg, const MessageArg& arg = {}, bool requireReceiver = false) {
    return broadcastMessage(MessageId(msg), arg, requireReceiver);
  }

  bool isDestroyed() const { return destroyed_; }

  // For the scene loader: moves a template-storage root into `s`, setting the activation
  // flags of its tree without running any moment; the objects that became active are
  // appended for applyActivation, which then runs their moments (see Lifecycle).
  void enterStorage(Storage s, std::vector<SceneObject*>& becameActive);
  static void applyActivation(Engine& e, const std::vector<SceneObject*>& on, const std::vector<SceneObject*>& off);

private:
  friend class Engine;
  friend class Component;
  friend class Lifecycle;
  friend class ObjectRef;
  friend struct LifecycleProbe;  // tests only: breaks a flag on purpose to see Engine::validate catch it
  SceneObject(Engine& e, std::string name, Storage storage);

  void collectInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const;
  struct Receiver;
  bool sendMessageByTable(MessageId msg, const MessageArg& arg, bool requireReceiver);
  // deliver and receiversOf are defined inline in object.cpp, the only file that sends.
  bool deliver(MessageId msg, const MessageArg& arg);
  size_t receiversOf(MessageId msg);  // index of msg's first entry in receivers_
  size_t addReceivers(MessageId msg);
  void deliverToSeveral(size_t first, MessageId msg, const MessageArg& arg);
  static void callReceiver(const Receiver& r, MessageId msg, const MessageArg& arg);
  template <class Fn>
  void forEachHandler(MessageId msg, Fn&& fn) const;
  void validateReceivers(std::vector<std::string>& problems) const;  // Engine::validate
  // Called by the lifecycle whenever a component joins, leaves or dies: the receivers
  // remembered for each message are worked out again at the next send.
  void componentsChanged() { ++componentsVersion_; }
  void markPoseChanged();
  void updateWorldCache() const;
  void copyBasicsFrom(const SceneObject& from);  // tag, layer, own activation flag, local pose

  // The handlers each message sent here reaches, in component order, worked out at its first
  // send and kept while the components stay the same: a send is then one short scan and the
  // calls, not a walk over every component's type table. A message nobody here handles keeps
  // one entry without a component, so that "nobody" is remembered too. One entry per cache
  // line: a send reads one.
  struct alignas(64) Receiver {
    MessageId msg;
    uint32_t count = 0;  // on the first entry of a message: how many entries it has
    Component* component = nullptr;
    ComponentHandle handle;  // asked only once the components have changed mid-delivery
    MessageInfo::Thunk thunk = nullptr;
    unsigned char fn[sizeof(MessageInfo::fn)] = {};
    bool routine = false;
  };

  // What a send reads of the object comes first, in the object's first cache line.
  Engine* engine_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  std::vector<Receiver> receivers_;
  uint64_t componentsVersion_ = 1;
  uint64_t receiversVersion_ = 0;  // componentsVersion_ when receivers_ was worked out

  std::string name_;
  std::string tag_;
  int layer_ = 0;
  Storage storage_;
  uint64_t seq_ = 0;
  detail::SlotTable::Handle slot_{};

  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;

  Vec3 localPos_{0.0f};
  Quat localRot_ = identityQuat();
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable bool worldDirty_ = true;
  uint64_t poseVersion_ = 1;

  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace platform
