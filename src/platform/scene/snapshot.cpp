/*
 * Builds the JSON picture from reflection data. snapshotScene walks the engine's objects, calls
 * snapshotComponent for their components and adds the result of snapshotSharedValues once at the
 * end. Each value is converted by its own reflected type, so a newly registered field appears
 * without a change here.
 */
#include "platform/scene/snapshot.h"

#include "platform/core/engine.h"
#include "platform/scene/scene_store.h"

namespace platform {

nlohmann::json snapshotComponent(const Component& c) {
  nlohmann::json j;
  j["type"] = c.typeName();
  j["enabled"] = c.enabled();
  nlohmann::json fields = nlohmann::json::object();
  nlohmann::json state = nlohmann::json::object();
  for (auto& f : c.type().fields) {
    // address() is given a non-const component, so the const has to be cast away to reach the
    // field.
    void* addr = f.address(const_cast<Component*>(&c));
    (f.readOnly ? state : fields)[f.name] = f.type->toJson(addr);
  }
  j["fields"] = std::move(fields);
  // Left out when the type has no read-only fields, whereas "fields" is written even when empty.
  if (!state.empty()) j["state"] = std::move(state);
  return j;
}

nlohmann::json snapshotSharedValues() {
  nlohmann::json j = nlohmann::json::object();
  for (const TypeInfo* t : TypeRegistry::instance().all()) {
    // A type without shared values gets no key at all.
    if (t->shared.empty()) continue;
    nlohmann::json values = nlohmann::json::object();
    for (auto& v : t->shared) values[v.name] = v.type->toJson(v.address);
    j[t->name] = std::move(values);
  }
  return j;
}

nlohmann::json snapshotScene(Engine& e) {
  nlohmann::json j;
  j["scene"] = e.scenes().currentName();
  j["buildIndex"] = e.scenes().currentBuildIndex();
  j["time"] = e.time().time;
  j["frame"] = e.time().frameCount;
  nlohmann::json objects = nlohmann::json::array();
  for (SceneObject* o : e.allObjects()) {
    nlohmann::json oj;
    oj["path"] = o->path();
    oj["name"] = o->name();
    oj["tag"] = o->tag();
    oj["layer"] = o->layer();
    oj["active"] = o->activeSelf();
    oj["activeInHierarchy"] = o->activeInHierarchy();
    Vec3 p = o->position();
    Vec3 r = o->eulerAngles();
    oj["position"] = {p.x, p.y, p.z};
    oj["rotation"] = {r.x, r.y, r.z};
    // Written only for persistent objects, so readers must take a missing key as false.
    if (o->storage() == Storage::Persistent) oj["kept"] = true;
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : o->components())
      if (!c->isDestroyed()) comps.push_back(snapshotComponent(*c));
    oj["components"] = std::move(comps);
    objects.push_back(std::move(oj));
  }
  j["objects"] = std::move(objects);
  j["shared"] = snapshotSharedValues();
  return j;
}

}  // namespace platform
