#include "platform/scene/assets.h"

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"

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
  auto a = it->second(engine_, name, desc, error);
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
  if (!dir.empty() && name.find("..") == std::string::npos) {
    std::filesystem::path p = std::filesystem::path(dir) / "assets" / kind / (name + ".json");
    std::ifstream in(p);
    if (in) {
      try {
        auto desc = nlohmann::json::parse(in);
        if (auto a = load(kind, name, desc, err)) return a;
      } catch (const std::exception& e) {
        err = p.string() + ": " + e.what();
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
