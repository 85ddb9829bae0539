#include "platform/scene/assets.h"

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/scene/content_path.h"

namespace platform {

void AssetRegistry::registerKind(std::string kind, Loader loader) { loaders_[std::move(kind)] = std::move(loader); }

bool AssetRegistry::hasKind(std::string_view kind) const { return loaders_.find(kind) != loaders_.end(); }

void AssetRegistry::add(const std::string& kind, std::shared_ptr<Asset> asset) {
  if (!asset) return;
  assets_[{kind, asset->name()}] = std::move(asset);
}

std::shared_ptr<Asset> AssetRegistry::load(const std::string& kind, const std::string& name, const nlohmann::json& desc,
                                           std::string& error) {
  auto it = loaders_.find(kind);
  if (it == loaders_.end()) {
    error = "unknown asset kind \"" + kind + "\"";
    return nullptr;
  }
  // Loaders turn names into file names (a sound's description, its WAV beside it).
  std::string why;
  if (!isPlainContentName(name, why)) {
    error = kind + " asset: " + why;
    return nullptr;
  }
  std::shared_ptr<Asset> a;
  try {
    a = it->second(engine_, name, desc, error);
  } catch (const std::exception& ex) {  // a loader reading a value of the wrong type
    error = kind + " asset \"" + name + "\": unreadable description: " + ex.what();
  }
  if (a) {
    a->setName(name);
    assets_[{kind, name}] = a;
  }
  return a;
}

std::shared_ptr<Asset> AssetRegistry::find(const std::string& kind, const std::string& name, std::string* error) {
  auto it = assets_.find({kind, name});
  if (it != assets_.end()) return it->second;
  std::string err;
  const std::string& dir = engine_.config().contentDir;
  std::filesystem::path p;
  if (!isPlainContentName(name, err) ||
      (!dir.empty() && !resolveContentPath(dir, std::filesystem::path(dir) / "assets" / kind, name + ".json", p, err))) {
    err = kind + " asset: " + err;
  } else if (!dir.empty()) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) {
      nlohmann::json desc;
      if (readJsonFile(p, desc, err)) {
        if (auto a = load(kind, name, desc, err)) return a;
        err = p.string() + ": " + err;  // the file to mend, with the field the loader named
      }
    } else if (hasKind(kind)) {
      // Some kinds build a default from the name alone (a solid colour, a generated tone).
      if (auto a = load(kind, name, nlohmann::json::object(), err)) return a;
    }
  }
  if (err.empty()) err = "no " + kind + " asset named \"" + name + "\"";
  if (error) *error = err;
  return nullptr;
}

}  // namespace platform
