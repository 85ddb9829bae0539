#pragma once
// Scenes are JSON files under content/scenes/; content/project.json holds the build
// order (and layer names), continued by content/build/*.json in file-name order. Loads by name or build index, immediate (applied at the end of
// the frame) or in the background (the old scene keeps running; applied at the start of
// the next frame, and a routine can await it).
//
// Letter case: a name is looked up exactly first; when no scene has exactly that name, a
// scene whose name differs only in letter case is taken if there is just one. So "Win" and
// "win" can be two scenes, while "SelectLevel" finds "selectlevel" when there is no
// "SelectLevel". An unknown name logs an error and the current scene stays.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {

class Engine;
class SceneObject;

// Bounds on what a scene file may set; beyond them a value is reported and left out (the
// object keeps its default). Values that large are typos, and infinite or huge ones break
// the physics broadphase and the navigation build.
constexpr float kMaxScenePosition = 1e6f;  // metres from the parent, per axis
constexpr float kMaxSceneScale = 1e5f;     // per axis
constexpr float kMaxSceneAngle = 1e5f;     // Euler degrees
constexpr float kMaxSceneVector = 1e6f;    // each number of a vector field (sizes, centres, colours)
// Children nested deeper than this are left out with an error: the builder, and much of
// the engine after it, walks object trees recursively.
constexpr int kMaxChildDepth = 100;

struct SceneEntry {
  std::string name;  // as loaders use it
  std::string file;  // path relative to content/scenes/
};

struct SceneLoadReport {
  std::vector<std::string> errors;  // every problem found; the rest of the scene still loads
  bool ok() const { return errors.empty(); }
};

class SceneStore {
public:
  explicit SceneStore(Engine& e);
  ~SceneStore();

  // Reads content/project.json (build order, layers). Missing file: no scenes.
  bool loadProject(const std::string& contentDir);
  void addScene(SceneEntry e);  // tests and tools
  const std::vector<SceneEntry>& buildOrder() const { return scenes_; }
  std::optional<size_t> resolve(std::string_view name) const;  // with the letter-case rule

  // Requests: an immediate load replaces the scene at the end of this frame; repeating the
  // request in the same frame is harmless (the last one wins).
  void load(std::string_view name);
  void load(int buildIndex);
  // Background load: the old scene runs on; the swap happens at the start of next frame.
  SceneLoadAwaiter loadInBackground(std::string_view name);
  // Replaces the scene right now (start-up, tests). Returns the problems found.
  SceneLoadReport loadNow(std::string_view name);
  // Loads a scene from JSON text or a parsed document (tests, tools).
  SceneLoadReport loadFromJson(const nlohmann::json& doc, const std::string& sceneName, int buildIndex = -1);

  int currentBuildIndex() const { return currentIndex_; }  // -1 when not from the build order
  const std::string& currentName() const { return currentName_; }
  bool loadPending() const;
  // The current scene file's "settings" section (modules read theirs on sceneLoaded).
  const nlohmann::json& settings() const { return settings_; }
  // A template from content/templates/<name>.json, loaded once and kept. nullptr when
  // there is none; `error`, if given, is set when there is one that cannot be used (it
  // cannot be read, or it uses itself, directly or through other templates).
  SceneObject* sharedTemplate(const std::string& name, std::string* error = nullptr);

  // Engine hooks: phase 1 and phase 8 of the frame.
  void applyBackgroundLoads();
  void applyImmediateLoad();

private:
  SceneLoadReport replaceWith(size_t index);
  SceneLoadReport replaceWithDoc(const nlohmann::json& doc, const std::string& name, const std::string& file, int index);

  Engine& engine_;
  std::string contentDir_;
  std::vector<SceneEntry> scenes_;
  int currentIndex_ = -1;
  std::string currentName_;
  std::optional<size_t> pendingImmediate_;
  std::vector<std::pair<size_t, std::shared_ptr<SceneLoadOp>>> pendingBackground_;
  std::vector<ObjectRef> sceneTemplates_;
  std::map<std::string, ObjectRef> shared_;
  std::vector<std::string> loadingTemplates_;  // the chain of "use" being built, for cycles
  nlohmann::json settings_ = nlohmann::json::object();
};

// Builds objects from scene-file JSON into the engine: used for scenes, templates and
// shared template files. Errors name the file, the object path and the field.
class SceneBuilder {
public:
  SceneBuilder(Engine& e, std::string fileLabel);
  ~SceneBuilder();
  // Creates every object (inactive construction; activation happens in finish()).
  void addObjects(const nlohmann::json& objects, bool asTemplates);
  void addAssets(const nlohmann::json& assets);
  // Resolves references, then (for Storage::Scene) moves the objects into the scene and
  // runs their creation moments, in scene order. Errors also go to the log.
  SceneLoadReport finish(Storage storage = Storage::Scene);
  std::vector<SceneObject*> templateRoots() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
