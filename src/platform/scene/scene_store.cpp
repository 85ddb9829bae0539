#include "platform/scene/scene_store.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/routine_scheduler.h"
#include "platform/scene/assets.h"

namespace fs = std::filesystem;

namespace platform {

struct ObjectAccess;

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool readJsonFile(const fs::path& p, Json& out, std::string& error) {
  std::ifstream in(p);
  if (!in) {
    error = "cannot open " + p.string();
    return false;
  }
  try {
    out = Json::parse(in);
  } catch (const Json::parse_error& e) {
    error = p.string() + ": malformed JSON: " + e.what();
    return false;
  }
  return true;
}

}  // namespace

// ---- SceneBuilder ----------------------------------------------------------------------

struct SceneBuilder::Impl : RefContext {
  Engine& engine;
  std::string file;
  SceneLoadReport report;
  std::vector<SceneObject*> sceneRoots;
  std::vector<SceneObject*> templateRoots;
  std::map<std::string, SceneObject*> ids;
  struct PendingObject {
    ObjectRef* slot;
    Json value;
    std::string where;
  };
  struct PendingComponent {
    ComponentHandle* slot;
    const TypeInfo* type;
    Json value;
    std::string where;
  };
  std::vector<PendingObject> pendingObjects;
  std::vector<PendingComponent> pendingComponents;
  std::function<SceneObject*(const std::string&)> sharedTemplate;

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
      return it == ids.end() ? nullptr : it->second;
    }
    std::string head = path.substr(0, path.find('/'));
    std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
    auto search = [&](const std::vector<SceneObject*>& roots) -> SceneObject* {
      for (auto* r : roots)
        if (r->name() == head) {
          SceneObject* o = rest.empty() ? r : r->findPath(rest);
          if (o) return o;
        }
      return nullptr;
    };
    if (!templatesOnly)
      if (SceneObject* o = search(sceneRoots)) return o;
    if (SceneObject* o = search(templateRoots)) return o;
    if (!templatesOnly)
      if (SceneObject* o = search(engine.persistentRoots())) return o;
    if (templatesOnly && sharedTemplate) {
      if (SceneObject* t = sharedTemplate(head)) return rest.empty() ? t : t->findPath(rest);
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

  void resolveAll() {
    for (auto& p : pendingObjects)
      if (SceneObject* o = resolveObject(p.value, p.where)) *p.slot = ObjectRef(o);
    for (auto& p : pendingComponents) {
      SceneObject* o = resolveObject(p.value, p.where);
      if (!o) continue;
      const TypeInfo* want = p.type;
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
      f->type->fromJson(f->address(&c), it.value(), *this, w);
    }
  }

  SceneObject* build(const Json& e, SceneObject* parent, const std::string& parentPath) {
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
      if (!e["use"].is_string()) {
        error(at, "\"use\" must name a template");
      } else if (SceneObject* t = sharedTemplate ? sharedTemplate(e["use"].get<std::string>()) : nullptr) {
        o = engine.makeTemplate(*t);
        if (parent) o->setParent(parent, false);
        if (e.contains("name")) o->setName(name);
      } else {
        error(at, "no template \"" + e["use"].get<std::string>() + "\"");
      }
    }
    if (!o) o = engine.createObject(name, parent, Storage::Template);

    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      if (k == "name" || k == "use" || k == "components" || k == "children") continue;
      if (k == "id") {
        if (v.is_string()) ids[v.get<std::string>()] = o;
        else error(at, "\"id\" must be a string");
      } else if (k == "tag") {
        if (v.is_string()) o->setTag(v.get<std::string>());
        else error(at + " field 'tag'", "expected a string");
      } else if (k == "layer") {
        if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) o->setLayer(v.get<int>());
        else if (v.is_string() && engine.layers().fromName(v.get<std::string>()) >= 0)
          o->setLayer(engine.layers().fromName(v.get<std::string>()));
        else error(at + " field 'layer'", "expected a layer number 0..31 or a layer name, got " + v.dump());
      } else if (k == "active") {
        // On a template this is the flag its copies will have.
        if (v.is_boolean()) o->setActive(v.get<bool>());
        else error(at + " field 'active'", "expected a boolean");
      } else if (k == "position" || k == "rotation" || k == "scale") {
        float tmp[3];
        if (k == "rotation" && v.is_array() && v.size() == 4) {
          float q[4];
          if (detail::vecFromJson(q, 4, v, *this, at + " field 'rotation'"))
            o->setLocalRotation(Quat(q[3], q[0], q[1], q[2]));
        } else if (detail::vecFromJson(tmp, 3, v, *this, at + " field '" + k + "'")) {
          Vec3 vec(tmp[0], tmp[1], tmp[2]);
          if (k == "position") o->setLocalPosition(vec);
          else if (k == "rotation") o->setLocalEulerAngles(vec);
          else o->setLocalScale(vec);
        }
      } else {
        error(at, "unknown key \"" + k + "\"");
      }
    }

    if (e.contains("components")) {
      const Json& comps = e["components"];
      if (!comps.is_array()) {
        error(at, "\"components\" must be an array");
      } else {
        for (size_t i = 0; i < comps.size(); ++i) {
          const Json& ce = comps[i];
          std::string cw = at + " component #" + std::to_string(i);
          if (!ce.is_object() || !ce.contains("type") || !ce["type"].is_string()) {
            error(cw, "a component entry needs a \"type\" name");
            continue;
          }
          std::string tn = ce["type"].get<std::string>();
          cw = at + " component '" + tn + "'";
          const TypeInfo* t = TypeRegistry::instance().find(tn);
          if (!t) {
            error(cw, "unknown component type \"" + tn + "\"");
            continue;
          }
          if (!t->create) {
            error(cw, "\"" + tn + "\" is an abstract type and cannot be placed");
            continue;
          }
          Component* c = nullptr;
          if (e.contains("use")) c = o->getComponent(*t);  // adjusting the template's own component
          if (!c && !t->allowMultiple && o->getComponent(*t)) {
            error(cw, "an object can hold only one " + tn);
            continue;
          }
          if (!c) c = o->addComponent(*t);
          if (c) setComponentFields(*c, ce, cw);
        }
      }
    }
    if (e.contains("children")) {
      const Json& ch = e["children"];
      if (!ch.is_array()) error(at, "\"children\" must be an array");
      else
        for (auto& c : ch) build(c, o, path);
    }
    return o;
  }
};

SceneBuilder::SceneBuilder(Engine& e, std::string fileLabel) : impl_(std::make_unique<Impl>(e, std::move(fileLabel))) {
  impl_->sharedTemplate = [&e](const std::string& name) { return e.scenes().sharedTemplate(name); };
}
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
  for (auto& p : pending) impl_->error("asset " + p.kind + " '" + p.name + "'", p.error);
}

void SceneBuilder::addObjects(const Json& objects, bool asTemplates) {
  if (!objects.is_array()) {
    impl_->error(asTemplates ? "templates" : "objects", "must be an array");
    return;
  }
  for (auto& e : objects) {
    SceneObject* o = impl_->build(e, nullptr, "");
    if (!o) continue;
    (asTemplates ? impl_->templateRoots : impl_->sceneRoots).push_back(o);
  }
}

std::vector<SceneObject*> SceneBuilder::templateRoots() const { return impl_->templateRoots; }

SceneLoadReport SceneBuilder::finish(Storage storage) {
  impl_->resolveAll();
  // Move the scene's objects into the world first, so that every object can be found from
  // any other's creation moment; then run the moments in scene order.
  std::vector<SceneObject*> on, off;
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
  contentDir_ = contentDir;
  Json doc;
  std::string err;
  fs::path p = fs::path(contentDir) / "project.json";
  if (!fs::exists(p)) return false;
  if (!readJsonFile(p, doc, err)) {
    engine_.log().error(err);
    return false;
  }
  if (doc.contains("layers") && doc["layers"].is_object())
    for (auto it = doc["layers"].begin(); it != doc["layers"].end(); ++it)
      if (it.value().is_string()) engine_.layers().setName(std::stoi(it.key()), it.value().get<std::string>());
  auto addList = [&](const Json& d, const fs::path& from) {
    if (!d.contains("scenes")) return;
    if (!d["scenes"].is_array()) {
      engine_.log().error(from.string() + ": \"scenes\" must be an array");
      return;
    }
    for (auto& s : d["scenes"]) {
      if (s.is_string()) addScene({s.get<std::string>(), s.get<std::string>() + ".json"});
      else if (s.is_object() && s.contains("name") && s["name"].is_string())
        addScene({s["name"].get<std::string>(), s.value("file", s["name"].get<std::string>() + ".json")});
      else engine_.log().error(from.string() + ": a scene entry must be a name or {\"name\", \"file\"}");
    }
  };
  addList(doc, p);
  // More of the build order in content/build/*.json, appended in file-name order, so that
  // each area of the game lists its own scenes.
  fs::path extra = fs::path(contentDir) / "build";
  if (fs::is_directory(extra)) {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(extra))
      if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      Json d;
      if (readJsonFile(f, d, err)) addList(d, f);
      else engine_.log().error(err);
    }
  }
  return true;
}

void SceneStore::addScene(SceneEntry e) { scenes_.push_back(std::move(e)); }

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
    op->failed = true;
    return SceneLoadAwaiter{op};
  }
  pendingBackground_.emplace_back(*idx, op);
  return SceneLoadAwaiter{op};
}

bool SceneStore::loadPending() const { return pendingImmediate_.has_value() || !pendingBackground_.empty(); }

void SceneStore::applyBackgroundLoads() {
  if (pendingBackground_.empty()) return;
  auto [idx, op] = pendingBackground_.front();
  pendingBackground_.erase(pendingBackground_.begin());
  replaceWith(idx);
  op->done = true;
}

void SceneStore::applyImmediateLoad() {
  if (!pendingImmediate_) return;
  size_t idx = *pendingImmediate_;
  pendingImmediate_.reset();
  replaceWith(idx);
}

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
  fs::path p = fs::path(contentDir_) / "scenes" / entry.file;
  if (!readJsonFile(p, doc, err)) {
    SceneLoadReport r;
    r.errors.push_back(err + "; the current scene stays");
    engine_.log().error(r.errors.back());
    return r;
  }
  return replaceWithDoc(doc, entry.name, p.string(), static_cast<int>(index));
}

SceneLoadReport SceneStore::loadFromJson(const Json& doc, const std::string& sceneName, int buildIndex) {
  return replaceWithDoc(doc, sceneName, sceneName + ".json", buildIndex);
}

SceneLoadReport SceneStore::replaceWithDoc(const Json& doc, const std::string& name, const std::string& file, int index) {
  if (!doc.is_object()) {
    SceneLoadReport r;
    r.errors.push_back(file + ": a scene file must be a JSON object; the current scene stays");
    engine_.log().error(r.errors.back());
    return r;
  }
  engine_.notifySceneUnloading();
  engine_.destroyAllInStorage(Storage::Scene);
  for (auto& t : sceneTemplates_) engine_.destroyNow(t.get());
  sceneTemplates_.clear();
  pendingImmediate_.reset();

  currentIndex_ = index;
  currentName_ = name;
  settings_ = doc.contains("settings") ? doc["settings"] : Json::object();

  SceneBuilder b(engine_, file);
  if (doc.contains("assets")) b.addAssets(doc["assets"]);
  if (doc.contains("templates")) b.addObjects(doc["templates"], true);
  if (doc.contains("objects")) b.addObjects(doc["objects"], false);
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "assets" && it.key() != "templates" && it.key() != "objects" && it.key() != "settings" &&
        it.key() != "name")
      engine_.log().error(file + ": unknown key \"" + it.key() + "\"");
  for (SceneObject* t : b.templateRoots()) sceneTemplates_.push_back(ObjectRef(t));
  SceneLoadReport report = b.finish(Storage::Scene);

  engine_.events().emit("scene", {{"name", name}, {"index", index}});
  engine_.notifySceneLoaded();
  return report;
}

SceneObject* SceneStore::sharedTemplate(const std::string& name) {
  auto it = shared_.find(name);
  if (it != shared_.end()) {
    if (SceneObject* o = it->second.get()) return o;
  }
  if (contentDir_.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos) return nullptr;
  fs::path p = fs::path(contentDir_) / "templates" / (name + ".json");
  if (!fs::exists(p)) return nullptr;
  Json doc;
  std::string err;
  if (!readJsonFile(p, doc, err)) {
    engine_.log().error(err);
    return nullptr;
  }
  SceneBuilder b(engine_, p.string());
  if (doc.contains("assets")) b.addAssets(doc["assets"]);
  // A template file holds one object tree (its root is the template), or {"objects": [...]}.
  Json objects = doc.contains("objects") ? doc["objects"] : Json::array({doc});
  b.addObjects(objects, true);
  b.finish(Storage::Template);
  SceneObject* root = nullptr;
  for (SceneObject* t : b.templateRoots()) {
    shared_[t->name()] = ObjectRef(t);
    if (t->name() == name || !root) root = t;
  }
  shared_[name] = ObjectRef(root);
  return root;
}

}  // namespace platform
