/*
 * Turns JSON scene and template files into live objects and keeps the build order of scenes. A
 * SceneBuilder reads assets, then object trees, which it creates in template storage while
 * queueing references between objects; finish resolves those references, moves the scene's roots
 * into the world and activates them. SceneStore drives it: load requests are only noted and
 * carried out later by the apply methods, and replaceWithDoc clears the old scene before building
 * the new one. Errors in single entries are collected and logged while the rest of the file still
 * loads. Template files are built once and then shared across scenes.
 */
#include "platform/scene/scene_store.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/routine_scheduler.h"
#include "platform/scene/assets.h"
#include "platform/scene/content_path.h"

namespace fs = std::filesystem;

namespace platform {

struct ObjectAccess;

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes outside ASCII have where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The isfinite test cannot be dropped in favour of the bound alone: every comparison with NaN is
// false, so NaN would pass as within range.
bool finiteWithin(const float* v, int n, float bound) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i]) || std::abs(v[i]) > bound) return false;
  return true;
}

std::string boundText(float bound) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(bound));
  return buf;
}

// Numbers the field's C++ type cannot hold are refused rather than stored as something
// else: a float beyond its range becomes infinity, an int beyond its range wraps, and a
// vector (a size, a centre, a direction) beyond kMaxSceneVector is a typo that would only
// break the physics or navigation built from it.
bool valueFits(const FieldType& t, const Json& v, std::string& why, int depth = 0) {
  // Records and arrays recurse with depth + 1, so this limit keeps a deeply nested value from
  // exhausting the stack.
  if (depth > kMaxJsonDepth) {
    why = "nested too deeply";
    return false;
  }
  switch (t.kind) {
    case ValueKind::Int:
      // Unsigned numbers are compared as uint64_t because reading a huge one as int64_t would turn
      // it negative. So 3000000000 is refused, being above 2147483647. The float case is written
      // as a negated range test so that NaN fails too. Int kinds whose type name is not "int" are
      // not checked here.
      if (t.name == "int" &&
          ((v.is_number_integer() && (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                                                              : v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX)) ||
           (v.is_number_float() && !(v.get<double>() >= INT_MIN && v.get<double>() <= INT_MAX)))) {
        why = dumpJsonText(v) + " is outside the integer range";
        return false;
      }
      return true;
    case ValueKind::Float:
      if (v.is_number() && !(std::abs(v.get<double>()) <= FLT_MAX)) {
        why = dumpJsonText(v) + " is too large for a float";
        return false;
      }
      return true;
    case ValueKind::Vec2:
    case ValueKind::Vec3:
    case ValueKind::Vec4:
    case ValueKind::Quat:
      // Only numeric elements are judged; a wrong element type or count passes this check and is
      // left to the field's own fromJson, which runs afterwards.
      if (v.is_array())
        for (const Json& x : v)
          if (x.is_number() && !(std::abs(x.get<double>()) <= kMaxSceneVector)) {
            why = dumpJsonText(x) + " is beyond " + boundText(kMaxSceneVector);
            return false;
          }
      return true;
    case ValueKind::Record:
      if (t.record && v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it) {
          const FieldInfo* f = t.record->findField(it.key());
          // Keys that the record does not know are passed over here, since this function judges
          // only whether values fit.
          if (f && f->type && !valueFits(*f->type, it.value(), why, depth + 1)) {
            why = "'" + it.key() + "': " + why;
            return false;
          }
        }
      return true;
    case ValueKind::Array:
      if (t.element && v.is_array())
        for (size_t i = 0; i < v.size(); ++i)
          if (!valueFits(*t.element, v[i], why, depth + 1)) {
            // Each level puts its own position in front as the recursion returns, so a bad "speed"
            // in the third record of an array reads "element 2: 'speed': ...".
            why = "element " + std::to_string(i) + ": " + why;
            return false;
          }
      return true;
    default: return true;
  }
}

}  // namespace

// ---- SceneBuilder ----------------------------------------------------------------------

struct SceneBuilder::Impl : RefContext {
  Engine& engine;
  std::string file;
  SceneLoadReport report;
  std::vector<SceneObject*> sceneRoots;
  std::vector<SceneObject*> templateRoots;
  // Filled by setObjectKey as objects are built and read by findByPath for "#id" references. The
  // first object to claim an id keeps it.
  std::map<std::string, ObjectRef> ids;
  struct PendingObject {
    // Points straight into the field to be filled, so that field must neither move nor be
    // destroyed before resolveAll writes through it. The JSON value beside it is a copy and does
    // not depend on the document.
    ObjectRef* slot;
    Json value;
    std::string where;
  };
  struct PendingComponent {
    ComponentHandle* slot;
    // The type the field was declared with; the component finally stored must be of this type or
    // derived from it.
    const TypeInfo* type;
    Json value;
    std::string where;
  };
  std::vector<PendingObject> pendingObjects;
  std::vector<PendingComponent> pendingComponents;
  // Gives the template for a name, building it from its file if needed, or null with a reason. It
  // may be unset, so callers test it before the call.
  std::function<SceneObject*(const std::string&, std::string&)> sharedTemplate;

  Impl(Engine& e, std::string f) : engine(e), file(std::move(f)) {}

  void error(const std::string& where, const std::string& message) override {
    report.errors.push_back(file + ": " + where + ": " + message);
  }

  void deferObject(ObjectRef* slot, const Json& value, const std::string& where) override {
    pendingObjects.push_back({slot, value, where});
  }
  void deferComponent(ComponentHandle* slot, const TypeInfo* type, const Json& value, const std::string& where) override {
    pendingComponents.push_back({slot, type, value, where});
  }
  // Takes either a plain name or {"asset": name}. Unlike object references, assets are looked up
  // at once, so those declared in the same file must have been loaded before any object that uses
  // them.
  std::shared_ptr<Asset> findAsset(const std::string& kind, const Json& value, const std::string& where) override {
    std::string name;
    if (value.is_string()) name = value.get<std::string>();
    else if (value.is_object() && value.contains("asset") && value["asset"].is_string()) name = value["asset"].get<std::string>();
    else {
      error(where, "expected an asset name, got " + detail::jsonTypeName(value));
      return nullptr;
    }
    std::string err;
    auto a = engine.assets().find(kind, name, &err);
    if (!a) error(where, err);
    return a;
  }

  SceneObject* findByPath(const std::string& path, bool templatesOnly) {
    if (path.empty()) return nullptr;
    if (path[0] == '#') {
      auto it = ids.find(path.substr(1));
      return it == ids.end() ? nullptr : it->second.get();
    }
    // Splits at the first slash: "Room/Lamp/Bulb" searches for a root "Room" and then for
    // "Lamp/Bulb" below it. Without a slash the rest is empty and the root itself is the answer.
    std::string head = path.substr(0, path.find('/'));
    std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
    auto search = [&](const std::vector<SceneObject*>& roots) -> SceneObject* {
      for (auto* r : roots)
        if (r->name() == head) {
          // Roots may share a name, so when the rest of the path is not found under this one the
          // search goes on to the next.
          SceneObject* o = rest.empty() ? r : r->findPath(rest);
          if (o) return o;
        }
      return nullptr;
    };
    // The order decides which object wins when names clash: scene roots, then this file's
    // templates, then persistent roots. A template reference skips the first and last of these and
    // falls back on the shared template files.
    if (!templatesOnly)
      if (SceneObject* o = search(sceneRoots)) return o;
    if (SceneObject* o = search(templateRoots)) return o;
    if (!templatesOnly)
      if (SceneObject* o = search(engine.persistentRoots())) return o;
    if (templatesOnly && sharedTemplate) {
      std::string why;
      // The reason is dropped because resolveObject reports the failed lookup itself, with the
      // place that held the reference.
      if (SceneObject* t = sharedTemplate(head, why)) return rest.empty() ? t : t->findPath(rest);
    }
    return nullptr;
  }

  SceneObject* resolveObject(const Json& v, const std::string& where) {
    if (v.is_object() && v.contains("object") && v["object"].is_string()) {
      std::string p = v["object"].get<std::string>();
      SceneObject* o = findByPath(p, false);
      if (!o) error(where, "no object \"" + p + "\" in this scene");
      return o;
    }
    if (v.is_object() && v.contains("template") && v["template"].is_string()) {
      std::string p = v["template"].get<std::string>();
      SceneObject* o = findByPath(p, true);
      if (!o) error(where, "no template \"" + p + "\"");
      return o;
    }
    error(where, "expected a reference {\"object\": path} or {\"template\": name}, got " + detail::jsonTypeName(v));
    return nullptr;
  }

  // Runs after every object of the file exists, so a reference may point forward or backward in
  // it. A slot whose target is not found is left as it was, and the error is recorded.
  void resolveAll() {
    // A lookup may load another template file, but that happens in a SceneBuilder of its own with
    // its own queues, so these lists do not grow while they are walked.
    for (auto& p : pendingObjects)
      if (SceneObject* o = resolveObject(p.value, p.where)) *p.slot = ObjectRef(o);
    for (auto& p : pendingComponents) {
      SceneObject* o = resolveObject(p.value, p.where);
      if (!o) continue;
      const TypeInfo* want = p.type;
      // "component" narrows the choice, for example to one derived type among several on the
      // object. It must be the field's type or derive from it, otherwise the handle would refer to
      // an object of the wrong type. Without it, the field's own type is looked up.
      if (p.value.contains("component")) {
        if (!p.value["component"].is_string()) {
          error(p.where, "\"component\" must be a type name");
          continue;
        }
        const TypeInfo* named = TypeRegistry::instance().find(p.value["component"].get<std::string>());
        if (!named || !named->isA(p.type)) {
          error(p.where, "\"" + p.value["component"].get<std::string>() + "\" is not a " + p.type->name);
          continue;
        }
        want = named;
      }
      Component* c = o->getComponent(*want);
      if (!c) {
        error(p.where, "object \"" + o->path() + "\" has no " + want->name);
        continue;
      }
      *p.slot = ComponentHandle(c);
    }
    pendingObjects.clear();
    pendingComponents.clear();
  }

  void setComponentFields(Component& c, const Json& entry, const std::string& where) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      if (key == "enabled") {
        if (!it.value().is_boolean()) error(where + " field 'enabled'", "expected a boolean");
        else c.setEnabled(it.value().get<bool>());
        continue;
      }
      const FieldInfo* f = c.type().findField(key);
      std::string w = where + " field '" + key + "'";
      if (!f) {
        error(w, "unknown field of " + c.typeName());
        continue;
      }
      if (f->readOnly) {
        error(w, "is read-only state and cannot be set from a scene file");
        continue;
      }
      std::string why;
      // The range check has to come before fromJson, which writes directly into the component; a
      // refused value therefore leaves the default untouched.
      if (!valueFits(*f->type, it.value(), why)) {
        error(w, why + "; the field keeps its default");
        continue;
      }
      // Reading JSON as the wrong type throws. Catching it per field costs only that field, and
      // the loop goes on with the next key.
      try {
        f->type->fromJson(f->address(&c), it.value(), *this, w);
      } catch (const std::exception& ex) {
        error(w, std::string("unreadable value: ") + ex.what());
      }
    }
  }

  // Position, rotation or scale from a scene file; a bad value is reported and not applied.
  void setTransformPart(SceneObject& o, const std::string& k, const Json& v, const std::string& at) {
    const std::string w = at + " field '" + k + "'";
    // Four numbers are a quaternion and are handled here; a rotation of three numbers falls
    // through to the shared vector code and is set as Euler angles.
    if (k == "rotation" && v.is_array() && v.size() == 4) {
      float q[4];
      if (!detail::vecFromJson(q, 4, v, *this, w)) return;
      // The file lists x, y, z, w, while the constructor takes w first: [0, 0, 0, 1] becomes
      // Quat(1, 0, 0, 0), no rotation.
      Quat quat(q[3], q[0], q[1], q[2]);
      // A quaternion of almost zero length has no direction to normalise, so it cannot stand for a
      // rotation. The negated comparison also refuses a NaN length.
      if (!finiteWithin(q, 4, kMaxSceneVector) || !(glm::length(quat) > 1e-6f)) {
        error(w, "expected a quaternion of finite numbers, not all zero; the rotation is left out");
        return;
      }
      o.setLocalRotation(quat);
      return;
    }
    float tmp[3];
    if (!detail::vecFromJson(tmp, 3, v, *this, w)) return;
    const float bound = k == "position" ? kMaxScenePosition : k == "scale" ? kMaxSceneScale : kMaxSceneAngle;
    if (!finiteWithin(tmp, 3, bound)) {
      error(w, "expected finite numbers within " + boundText(bound) + ", got " + dumpJsonText(v) + "; the " + k +
                   " is left out");
      return;
    }
    Vec3 vec(tmp[0], tmp[1], tmp[2]);
    if (k == "position") o.setLocalPosition(vec);
    else if (k == "rotation") o.setLocalEulerAngles(vec);
    else o.setLocalScale(vec);
  }

  // Builds one entry and its children depth first and returns its object, or null when the entry
  // is not a JSON object. Other mistakes are reported and the object is still made, so the rest of
  // its subtree survives. The path made of names serves the error messages.
  SceneObject* build(const Json& e, SceneObject* parent, const std::string& parentPath, int depth = 0) {
    std::string where = parentPath.empty() ? "object" : parentPath;
    if (!e.is_object()) {
      error(where, "an object entry must be a JSON object, got " + detail::jsonTypeName(e));
      return nullptr;
    }
    std::string name = "Object";
    if (e.contains("name")) {
      if (e["name"].is_string()) name = e["name"].get<std::string>();
      else error(where, "\"name\" must be a string");
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string at = "object '" + path + "'";

    SceneObject* o = nullptr;
    if (e.contains("use")) {
      std::string why;
      if (!e["use"].is_string()) {
        error(at, "\"use\" must name a template");
      } else if (SceneObject* t = sharedTemplate ? sharedTemplate(e["use"].get<std::string>(), why) : nullptr) {
        // Each use gets its own copy, so the keys, components and children applied below change
        // this object and not the shared template.
        o = engine.makeTemplate(*t);
        if (parent) o->setParent(parent, false);
        if (e.contains("name")) o->setName(name);
      } else {
        error(at, why.empty() ? "no template \"" + e["use"].get<std::string>() + "\"" : why);
      }
    }
    // Also reached when "use" failed, so the entry still yields a plain object for its children
    // and references. Template storage keeps it out of the world until finish moves it.
    if (!o) o = engine.createObject(name, parent, Storage::Template);

    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      // These four are handled outside the loop: the name and template are needed to make the
      // object, while components and children wait until its own keys are set.
      if (k == "name" || k == "use" || k == "components" || k == "children") continue;
      try {
        setObjectKey(o, k, v, at);
      } catch (const std::exception& ex) {
        error(at + " field '" + k + "'", std::string("unreadable value: ") + ex.what());
      }
    }

    if (e.contains("components")) {
      const Json& comps = e["components"];
      if (!comps.is_array()) {
        error(at, "\"components\" must be an array");
      } else {
        // With "use" present, an entry may adjust a component that came with the template instead
        // of adding another.
        for (size_t i = 0; i < comps.size(); ++i) addComponent(*o, e.contains("use"), comps[i], i, at);
      }
    }
    if (e.contains("children")) {
      const Json& ch = e["children"];
      // The root has depth 0, so the deepest level built is kMaxChildDepth - 1. This bounds the
      // recursion of build for any file; children beyond it are reported and skipped.
      if (!ch.is_array()) error(at, "\"children\" must be an array");
      else if (!ch.empty() && depth + 1 >= kMaxChildDepth)
        error(at, "children nested deeper than " + std::to_string(kMaxChildDepth) + " levels are left out");
      else
        for (auto& c : ch) build(c, o, path, depth + 1);
    }
    return o;
  }

  void setObjectKey(SceneObject* o, const std::string& k, const Json& v, const std::string& at) {
    if (k == "id") {
      if (!v.is_string()) {
        // try_emplace leaves an existing entry alone, so a duplicate id is reported but does not
        // redirect references to the later object.
        error(at, "\"id\" must be a string");
      } else if (auto [it, added] = ids.try_emplace(v.get<std::string>(), ObjectRef(o)); !added) {
        SceneObject* first = it->second.get();
        error(at, "id \"" + v.get<std::string>() + "\" is already taken by '" + (first ? first->path() : "?") +
                      "'; references to it keep finding that one");
      }
    } else if (k == "tag") {
      if (v.is_string()) o->setTag(v.get<std::string>());
      else error(at + " field 'tag'", "expected a string");
    } else if (k == "layer") {
      // The range is tested on the 64-bit value before it is read as int, so a number such as
      // 4294967296 is refused instead of wrapping to layer 0.
      if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32) o->setLayer(v.get<int>());
      else if (v.is_string() && engine.layers().fromName(v.get<std::string>()) >= 0)
        o->setLayer(engine.layers().fromName(v.get<std::string>()));
      else error(at + " field 'layer'", "expected a layer number 0..31 or a layer name, got " + dumpJsonText(v));
    } else if (k == "active") {
      // On a template this is the flag its copies will have.
      if (v.is_boolean()) o->setActive(v.get<bool>());
      else error(at + " field 'active'", "expected a boolean");
    } else if (k == "position" || k == "rotation" || k == "scale") {
      setTransformPart(*o, k, v, at);
    } else {
      error(at, "unknown key \"" + k + "\"");
    }
  }

  void addComponent(SceneObject& o, bool fromTemplate, const Json& ce, size_t index, const std::string& at) {
    // Until the type name is known, messages can identify the entry only by its index.
    std::string cw = at + " component #" + std::to_string(index);
    if (!ce.is_object() || !ce.contains("type") || !ce["type"].is_string()) {
      error(cw, "a component entry needs a \"type\" name");
      return;
    }
    std::string tn = ce["type"].get<std::string>();
    cw = at + " component '" + tn + "'";
    const TypeInfo* t = TypeRegistry::instance().find(tn);
    if (!t) {
      error(cw, "unknown component type \"" + tn + "\"");
      return;
    }
    if (!t->create) {
      error(cw, "\"" + tn + "\" is an abstract type and cannot be placed");
      return;
    }
    Component* c = nullptr;
    if (fromTemplate) c = o.getComponent(*t);  // adjusting the template's own component
    // Reached with no component chosen yet: a second one of a single-instance type is refused
    // here, before anything is added.
    if (!c && !t->allowMultiple && o.getComponent(*t)) {
      error(cw, "an object can hold only one " + tn);
      return;
    }
    if (!c) c = o.addComponent(*t);
    if (c) setComponentFields(*c, ce, cw);
  }
};

SceneBuilder::SceneBuilder(Engine& e, std::string fileLabel) : impl_(std::make_unique<Impl>(e, std::move(fileLabel))) {
  // The lambda keeps a reference to the engine, so the engine must outlive the builder.
  impl_->sharedTemplate = [&e](const std::string& name, std::string& why) { return e.scenes().sharedTemplate(name, &why); };
}
// Defined here because destroying the unique_ptr needs the complete Impl type, which the header
// does not have.
SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::addAssets(const Json& assets) {
  if (!assets.is_object()) {
    impl_->error("assets", "must be an object of kinds");
    return;
  }
  // Assets may name each other (a material its shader and textures) in any order: load
  // what loads, then retry the rest while a round makes progress.
  struct Pending {
    std::string kind, name;
    // Points into the caller's document, which must stay alive until addAssets returns.
    const Json* desc;
    std::string error;
  };
  std::vector<Pending> pending;
  for (auto k = assets.begin(); k != assets.end(); ++k) {
    if (!k.value().is_object()) {
      impl_->error("assets." + k.key(), "must be an object of named assets");
      continue;
    }
    for (auto a = k.value().begin(); a != k.value().end(); ++a) pending.push_back({k.key(), a.key(), &a.value(), {}});
  }
  // If A needs B and B needs C, and they are tried in that order, round one loads C, round two B
  // and round three A. Each further round requires at least one success, so the loop ends even
  // when assets need each other in a circle.
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    std::vector<Pending> failed;
    for (auto& p : pending) {
      p.error.clear();
      if (impl_->engine.assets().load(p.kind, p.name, *p.desc, p.error)) progress = true;
      else failed.push_back(std::move(p));
    }
    pending = std::move(failed);
  }
  // Only errors from the last round are reported; earlier failures that a retry cured leave no
  // trace.
  for (auto& p : pending) impl_->error("asset " + p.kind + " '" + p.name + "'", p.error);
}

void SceneBuilder::addObjects(const Json& objects, bool asTemplates) {
  if (!objects.is_array()) {
    impl_->error(asTemplates ? "templates" : "objects", "must be an array");
    return;
  }
  for (auto& e : objects) {
    // No parent and an empty path mark a root. The result is null for an entry that is not an
    // object, and such entries must not reach the root lists.
    SceneObject* o = impl_->build(e, nullptr, "");
    if (!o) continue;
    (asTemplates ? impl_->templateRoots : impl_->sceneRoots).push_back(o);
  }
}

std::vector<SceneObject*> SceneBuilder::templateRoots() const { return impl_->templateRoots; }

// To be called once, after all assets and objects have been added. References are resolved first,
// so that code run by the activation already finds its fields filled.
SceneLoadReport SceneBuilder::finish(Storage storage) {
  impl_->resolveAll();
  // Move the scene's objects into the world first, so that every object can be found from
  // any other's creation moment; then run the moments in scene order.
  std::vector<SceneObject*> on, off;
  // For a template file nothing enters the world and `on` stays empty. Roots added as templates
  // are never moved, whichever storage is asked for.
  if (storage != Storage::Template)
    for (SceneObject* r : impl_->sceneRoots) r->enterStorage(storage, on);
  SceneObject::applyActivation(impl_->engine, on, off);
  for (auto& e : impl_->report.errors) impl_->engine.log().error(e);
  return impl_->report;
}

// ---- SceneStore ------------------------------------------------------------------------

SceneStore::SceneStore(Engine& e) : engine_(e) {}
SceneStore::~SceneStore() = default;

bool SceneStore::loadProject(const std::string& contentDir) {
  // Stored before any check, because scene and template lookups use the folder even when there is
  // no usable project file and this returns false.
  contentDir_ = contentDir;
  Json doc;
  std::string err;
  fs::path p = fs::path(contentDir) / "project.json";
  std::error_code ec;
  if (!fs::exists(p, ec)) return false;
  if (!readJsonFile(p, doc, err)) {
    engine_.log().error(err);
    return false;
  }
  if (!doc.is_object()) {
    engine_.log().error(p.string() + ": a project file must be a JSON object");
    return false;
  }
  if (doc.contains("layers")) {
    if (!doc["layers"].is_object()) engine_.log().error(p.string() + ": \"layers\" must map layer numbers to names");
    else
      for (auto it = doc["layers"].begin(); it != doc["layers"].end(); ++it) {
        const std::string& key = it.key();
        int layer = -1;
        // The whole key must be consumed: "3a" parses as 3 but stops before the "a" and is
        // refused, and so is "-1", through the range test.
        auto [end, why] = std::from_chars(key.data(), key.data() + key.size(), layer);
        if (why != std::errc() || end != key.data() + key.size() || layer < 0 || layer > 31 || !it.value().is_string())
          engine_.log().error(p.string() + ": layer \"" + key + "\" is skipped: layers are numbers 0..31 with a name");
        else
          engine_.layers().setName(layer, it.value().get<std::string>());
      }
  }
  const fs::path scenesDir = fs::path(contentDir) / "scenes";
  // Used for project.json and for each file in the build folder, so both accept the same forms and
  // skip bad entries in the same way. A skipped entry takes no build index.
  auto addList = [&](const Json& d, const fs::path& from) {
    if (!d.is_object() || !d.contains("scenes")) return;
    if (!d["scenes"].is_array()) {
      engine_.log().error(from.string() + ": \"scenes\" must be an array");
      return;
    }
    for (auto& s : d["scenes"]) {
      SceneEntry entry;
      if (s.is_string()) {
        // The short form "Intro" stands for the name "Intro" with the file "Intro.json" in the
        // scenes folder.
        entry = {s.get<std::string>(), s.get<std::string>() + ".json"};
      } else if (s.is_object() && s.contains("name") && s["name"].is_string() &&
                 (!s.contains("file") || s["file"].is_string())) {
        entry.name = s["name"].get<std::string>();
        entry.file = s.contains("file") ? s["file"].get<std::string>() : entry.name + ".json";
      } else {
        engine_.log().error(from.string() + ": a scene entry must be a name or {\"name\", \"file\"} with strings; " +
                            dumpJsonText(s) + " is skipped");
        continue;
      }
      // A file that exists but cannot be a scene is refused now; a missing one is reported
      // when it is loaded, as before, so that the build indices after it stay in place.
      fs::path file;
      std::string why;
      if (!resolveContentPath(contentDir, scenesDir, entry.file, file, why)) {
        engine_.log().error(from.string() + ": scene '" + entry.name + "' is skipped: " + why);
        continue;
      }
      // Catches, for example, a folder whose name matches the entry.
      if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        engine_.log().error(from.string() + ": scene '" + entry.name + "' is skipped: \"" + entry.file +
                            "\" is not a regular file");
        continue;
      }
      addScene(std::move(entry));
    }
  };
  addList(doc, p);
  // More of the build order in content/build/*.json, appended in file-name order, so that
  // each area of the game lists its own scenes.
  fs::path extra = fs::path(contentDir) / "build";
  if (fs::is_directory(extra, ec)) {
    std::vector<fs::path> files;
    for (fs::directory_iterator it(extra, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".json") files.push_back(it->path());
    // Directory iteration has no defined order; without sorting, build indices could differ
    // between machines.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      Json d;
      if (readJsonFile(f, d, err)) addList(d, f);
      else engine_.log().error(err + "; its scenes are left out of the build order");
    }
  }
  return true;
}

// The position in this list is the build index, so the order of calls matters.
void SceneStore::addScene(SceneEntry e) { scenes_.push_back(std::move(e)); }

// An exact match wins over any other. Otherwise case is ignored, but only if a single scene fits:
// with "Menu" and "menu" listed, "MENU" finds nothing, while "menu" finds its own entry.
std::optional<size_t> SceneStore::resolve(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return i;
  std::optional<size_t> found;
  std::string ln = lower(name);
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (lower(scenes_[i].name) == ln) {
      if (found) return std::nullopt;  // ambiguous: two scenes differ only in case from it
      found = i;
    }
  return found;
}

void SceneStore::load(std::string_view name) {
  auto idx = resolve(name);
  if (!idx) {
    engine_.log().error("Scene '" + std::string(name) + "' not loaded: no scene of that name is in the build order");
    return;
  }
  // Only noted here; applyImmediateLoad does the work, so the calling code's scene is not
  // destroyed beneath it. A later request replaces an earlier one.
  pendingImmediate_ = *idx;
}

void SceneStore::load(int buildIndex) {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes_.size()) {
    engine_.log().error("Scene with build index " + std::to_string(buildIndex) +
                        " not loaded: the build order has " + std::to_string(scenes_.size()) + " scenes");
    return;
  }
  pendingImmediate_ = static_cast<size_t>(buildIndex);
}

SceneLoadAwaiter SceneStore::loadInBackground(std::string_view name) {
  auto op = std::make_shared<SceneLoadOp>();
  op->scene = std::string(name);
  auto idx = resolve(name);
  if (!idx) {
    engine_.log().error("Scene '" + std::string(name) + "' not loaded: no scene of that name is in the build order");
    // The awaiter is returned even on failure, so the caller learns of it through the shared
    // operation, and nothing is queued.
    op->failed = true;
    return SceneLoadAwaiter{op};
  }
  pendingBackground_.emplace_back(*idx, op);
  return SceneLoadAwaiter{op};
}

bool SceneStore::loadPending() const { return pendingImmediate_.has_value() || !pendingBackground_.empty(); }

void SceneStore::applyBackgroundLoads() {
  if (pendingBackground_.empty()) return;
  // Copies the pair, so the operation stays alive after its queue entry is erased. The entry goes
  // before the load because code run by the new scene may queue further loads. One call handles
  // one request, oldest first.
  auto [idx, op] = pendingBackground_.front();
  pendingBackground_.erase(pendingBackground_.begin());
  replaceWith(idx);
  op->done = true;
}

void SceneStore::applyImmediateLoad() {
  if (!pendingImmediate_) return;
  size_t idx = *pendingImmediate_;
  // Cleared before loading: a scene that cannot be read would otherwise be tried again on each
  // call, and a request made by the new scene's own start-up must not be wiped afterwards.
  pendingImmediate_.reset();
  replaceWith(idx);
}

// Replaces the scene before returning, unlike load, and hands back the errors. Code that belongs
// to the current scene must not rely on its objects after this call.
SceneLoadReport SceneStore::loadNow(std::string_view name) {
  auto idx = resolve(name);
  if (!idx) {
    SceneLoadReport r;
    r.errors.push_back("Scene '" + std::string(name) + "' not loaded: no scene of that name is in the build order");
    engine_.log().error(r.errors.back());
    return r;
  }
  return replaceWith(*idx);
}

SceneLoadReport SceneStore::replaceWith(size_t index) {
  const SceneEntry& entry = scenes_[index];
  Json doc;
  std::string err;
  fs::path p;
  const fs::path root = contentDir_.empty() ? fs::path(".") : fs::path(contentDir_);
  // The file is located and parsed before anything is destroyed, so a missing or malformed file
  // leaves the running scene untouched.
  if (!resolveContentPath(root, root / "scenes", entry.file, p, err))
    err = "scene '" + entry.name + "': " + err;
  else if (readJsonFile(p, doc, err))
    return replaceWithDoc(doc, entry.name, p.string(), static_cast<int>(index));
  SceneLoadReport r;
  r.errors.push_back(err + "; the current scene stays");
  engine_.log().error(r.errors.back());
  return r;
}

SceneLoadReport SceneStore::loadFromJson(const Json& doc, const std::string& sceneName, int buildIndex) {
  // There is no file behind this document; the made-up file name serves only as the label in error
  // messages.
  return replaceWithDoc(doc, sceneName, sceneName + ".json", buildIndex);
}

SceneLoadReport SceneStore::replaceWithDoc(const Json& doc, const std::string& name, const std::string& file, int index) {
  if (!doc.is_object()) {
    SceneLoadReport r;
    r.errors.push_back(file + ": a scene file must be a JSON object; the current scene stays");
    engine_.log().error(r.errors.back());
    return r;
  }
  // Listeners are told while the old objects still exist; destruction follows.
  engine_.notifySceneUnloading();
  engine_.destroyAllInStorage(Storage::Scene);
  // The scene's own templates live outside scene storage, so clearing that storage does not reach
  // them. Templates in shared_ are left in place for the next scene.
  for (auto& t : sceneTemplates_) engine_.destroyNow(t.get());
  sceneTemplates_.clear();
  // Drops an immediate load requested up to this point, including one made while the old scene was
  // being torn down. Requests made later, as the new scene starts, are kept.
  pendingImmediate_.reset();

  // Set before the build so that code run by finish already sees the new scene's index, name and
  // settings.
  currentIndex_ = index;
  currentName_ = name;
  settings_ = doc.contains("settings") ? doc["settings"] : Json::object();

  SceneBuilder b(engine_, file);
  // Assets come first because component fields look them up while objects are built; references to
  // templates are deferred and do not depend on this order.
  if (doc.contains("assets")) b.addAssets(doc["assets"]);
  if (doc.contains("templates")) b.addObjects(doc["templates"], true);
  if (doc.contains("objects")) b.addObjects(doc["objects"], false);
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "assets" && it.key() != "templates" && it.key() != "objects" && it.key() != "settings" &&
        it.key() != "name")
      engine_.log().error(file + ": unknown key \"" + it.key() + "\"");
  // Remembered so that the next scene change can destroy them.
  for (SceneObject* t : b.templateRoots()) sceneTemplates_.push_back(ObjectRef(t));
  SceneLoadReport report = b.finish(Storage::Scene);

  // Sent after finish, when the new objects are in the world and their references are filled.
  engine_.events().emit("scene", {{"name", name}, {"index", index}});
  engine_.notifySceneLoaded();
  return report;
}

// Returns the cached template if its object still exists, and otherwise builds it from
// content/templates. Null with `error` untouched means no such template, for which callers word
// their own message; a cycle or an unreadable file sets `error`.
SceneObject* SceneStore::sharedTemplate(const std::string& name, std::string* error) {
  auto it = shared_.find(name);
  if (it != shared_.end()) {
    if (SceneObject* o = it->second.get()) return o;
  }
  // The name becomes a file name below, so anything that could lead out of the templates folder,
  // or cut the ending off, is turned away first.
  if (contentDir_.empty() || name.empty() || name.find("..") != std::string::npos ||
      name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
    return nullptr;
  // A template whose objects use it again, directly or through others, would be built
  // forever; the use that closes the circle is refused instead.
  if (auto at = std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name); at != loadingTemplates_.end()) {
    // If "a" uses "b" and "b" uses "a", the list holds a, b when "a" is asked for again, and the
    // message reads: "a" uses "b" uses "a" again.
    std::string circle;
    for (auto i = at; i != loadingTemplates_.end(); ++i) circle += "\"" + *i + "\" uses ";
    if (error) *error = "template cycle: " + circle + "\"" + name + "\" again; this use is left out";
    return nullptr;
  }
  fs::path p = fs::path(contentDir_) / "templates" / (name + ".json");
  std::error_code ec;
  if (!fs::exists(p, ec)) return nullptr;
  Json doc;
  std::string err;
  if (!readJsonFile(p, doc, err)) {
    engine_.log().error(err);
    if (error) *error = "template \"" + name + "\" could not be read";
    return nullptr;
  }
  // Stays on the list through finish as well, because resolving references can load further
  // templates that lead back to this one.
  loadingTemplates_.push_back(name);
  SceneBuilder b(engine_, p.string());
  if (doc.is_object() && doc.contains("assets")) b.addAssets(doc["assets"]);
  // A template file holds one object tree (its root is the template), or {"objects": [...]}.
  b.addObjects(doc.is_object() && doc.contains("objects") ? doc["objects"] : Json::array({doc}), true);
  b.finish(Storage::Template);
  loadingTemplates_.pop_back();
  SceneObject* root = nullptr;
  for (SceneObject* t : b.templateRoots()) {
    shared_[t->name()] = ObjectRef(t);
    // The root named like the file is preferred; if none is, the first root stands in.
    if (t->name() == name || !root) root = t;
  }
  // Also cached under the requested name, since the chosen root may be called something else and
  // would otherwise be built again on each use.
  shared_[name] = ObjectRef(root);
  return root;
}

}  // namespace platform
