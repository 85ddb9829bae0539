#pragma once
// A box of rain or splashes under its manager: it takes the manager's next ready-made mesh
// at start, then runs only while some camera sees it.

#include "atmosphere/RainMeshSource.h"
#include "platform/core/engine.h"
#include "platform/render/renderers.h"

namespace game {

class RainMeshBox : public platform::Component {
public:
  static constexpr const char* kTypeName = "RainMeshBox";
  static void reflect(platform::TypeBuilder<RainMeshBox>& t);

  void start() override;
  void onShown() override { setEnabled(true); }
  void onHidden() override { setEnabled(false); }

protected:
  virtual RainMeshSource* findManager() const = 0;
  virtual void prepare() {}  // before the mesh is taken
  platform::Ref<platform::MeshFilter> mf_;
  platform::Ref<RainMeshSource> manager_;
};

class RainBox : public RainMeshBox {
public:
  static constexpr const char* kTypeName = "RainBox";
  static void reflect(platform::TypeBuilder<RainBox>& t);
  void start() override;
  void everyFrame() override;

protected:
  RainMeshSource* findManager() const override;

private:
  platform::ObjectRef cachedTransform_;
  float cachedMinY_ = 0.0f, cachedAreaHeight_ = 0.0f, cachedFallingSpeed_ = 0.0f;
};

class RainsplashBox : public RainMeshBox {
public:
  static constexpr const char* kTypeName = "RainsplashBox";
  static void reflect(platform::TypeBuilder<RainsplashBox>& t);

protected:
  RainMeshSource* findManager() const override;
  void prepare() override;
};

}  // namespace game
