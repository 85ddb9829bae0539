#pragma once
// Named assets (clips, sounds, textures, materials, meshes, fonts, ...). Each subsystem
// registers its kinds: a loader that turns a JSON description into an asset. Scene fields
// that hold a std::shared_ptr<Kind> are filled by name from this registry.
//
// Asset files live under content/assets/<kind>/<name>.json (or are declared inline in a
// scene file's "assets" section); a loader may also read a side file (a WAV, a PNG).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class Engine;

class Asset {
public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

private:
  std::string name_;
};

class AssetRegistry {
public:
  // Returns the asset, or nullptr with `error` filled.
  using Loader = std::function<std::shared_ptr<Asset>(Engine&, const std::string& name, const nlohmann::json& desc,
                                                      std::string& error)>;
  explicit AssetRegistry(Engine& e) : engine_(e) {}

  void registerKind(std::string kind, Loader loader);
  bool hasKind(std::string_view kind) const;
  // Adds or replaces a ready-made asset (assets generated in code, tests).
  void add(const std::string& kind, std::shared_ptr<Asset> asset);
  // Finds a registered asset, loading content/assets/<kind>/<name>.json on first use.
  std::shared_ptr<Asset> find(const std::string& kind, const std::string& name, std::string* error = nullptr);
  template <class A>
  std::shared_ptr<A> get(const std::string& name) {
    return std::dynamic_pointer_cast<A>(find(A::kAssetKind, name));
  }
  // Loads an inline description (a scene file's "assets" section).
  std::shared_ptr<Asset> load(const std::string& kind, const std::string& name, const nlohmann::json& desc,
                              std::string& error);

private:
  Engine& engine_;
  std::map<std::string, Loader, std::less<>> loaders_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Asset>> assets_;
};

}  // namespace platform
