#pragma once
// The rain and splash managers: each holds the settings of its kind and a set of ready-made
// meshes (clouds of streak or splash quads) that its child boxes take in turn, so
// neighbouring boxes differ.

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/mesh.h"

namespace game {

class RainMeshSource : public platform::Component {
public:
  static constexpr const char* kTypeName = "RainMeshSource";
  static void reflect(platform::TypeBuilder<RainMeshSource>& t);

  int numberOfParticles = 400;
  float areaSize = 40.0f;   // metres across a box
  float areaHeight = 15.0f;  // metres up a box
  float fallingSpeed = 23.0f;
  float flakeRandom = 0.1f;
  std::vector<std::shared_ptr<platform::Mesh>> preGennedMeshes;
  // Our scenes hold no mesh files: with this set and no meshes given, the manager builds
  // three when it is created, before its boxes start.
  bool generateNewAssetsOnStart = false;

  // The next mesh in turn (nullptr when there are none).
  std::shared_ptr<platform::Mesh> GetPreGennedMesh();
  // A new cloud of this kind's quads in a box of areaSize x areaHeight x areaSize (half as
  // many at Medium quality or lower).
  std::shared_ptr<platform::Mesh> CreateMesh();

  void onCreate() override;

protected:
  // One quad's width and height, before the random variation.
  virtual platform::Vec2 flakeSize() const = 0;
  // Where the quads sit in a box: streaks fill its height, splashes lie at its floor.
  virtual bool fillsHeight() const = 0;

private:
  int preGennedIndex_ = 0;
};

class RainManager : public RainMeshSource {
public:
  static constexpr const char* kTypeName = "RainManager";
  static void reflect(platform::TypeBuilder<RainManager>& t);
  float minYPosition = 0.0f;  // a box whose top falls below this jumps back up
  float particleSize = 0.2f;

protected:
  platform::Vec2 flakeSize() const override { return {particleSize * 0.1f, particleSize * 4.0f}; }
  bool fillsHeight() const override { return true; }
};

class RainsplashManager : public RainMeshSource {
public:
  static constexpr const char* kTypeName = "RainsplashManager";
  static void reflect(platform::TypeBuilder<RainsplashManager>& t);
  RainsplashManager() {
    numberOfParticles = 700;
    flakeRandom = 0.4f;
  }
  float flakeWidth = 0.4f;
  float flakeHeight = 0.4f;

protected:
  platform::Vec2 flakeSize() const override { return {flakeWidth, flakeHeight}; }
  bool fillsHeight() const override { return false; }
};

}  // namespace game
