#pragma once
// The start loader: a splash picture on black while the scene after this one in the build
// order loads. Its object stays alive across the load and draws nothing afterwards.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/texture.h"

namespace game {

class InitLevelManager : public platform::Component {
public:
  static constexpr const char* kTypeName = "InitLevelManager";
  static void reflect(platform::TypeBuilder<InitLevelManager>& t);

  std::shared_ptr<platform::Texture> splash;

  void start() override;
  void onSceneLoaded() override;
  void onGuiPass() override;

  bool isLoading() const { return loading; }

private:
  std::shared_ptr<platform::Texture> background;
  bool loading = true;
};

}  // namespace game
