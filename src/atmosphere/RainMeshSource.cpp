/*
 * Builds clouds of upright quads and deals them out to the boxes that ask. onCreate can fill the
 * list through CreateMesh, which gets the quad size and the vertical spread from the derived
 * manager, and GetPreGennedMesh then goes round the list. The list must be filled before the boxes
 * start, because an empty one yields null.
 */
#include "atmosphere/RainMeshSource.h"

#include <cmath>

#include "flow/QualityManager.h"

namespace game {

using namespace platform;

void RainMeshSource::reflect(TypeBuilder<RainMeshSource>& t) {
  t.field("numberOfParticles", &RainMeshSource::numberOfParticles);
  t.field("areaSize", &RainMeshSource::areaSize);
  t.field("areaHeight", &RainMeshSource::areaHeight);
  t.field("fallingSpeed", &RainMeshSource::fallingSpeed);
  t.field("flakeRandom", &RainMeshSource::flakeRandom);
  t.field("preGennedMeshes", &RainMeshSource::preGennedMeshes);
  t.field("generateNewAssetsOnStart", &RainMeshSource::generateNewAssetsOnStart);
  t.state("preGennedIndex", &RainMeshSource::preGennedIndex_);
}

void RainManager::reflect(TypeBuilder<RainManager>& t) {
  t.base<RainMeshSource>();
  t.field("minYPosition", &RainManager::minYPosition);
  t.field("particleSize", &RainManager::particleSize);
}

void RainsplashManager::reflect(TypeBuilder<RainsplashManager>& t) {
  t.base<RainMeshSource>();
  t.field("flakeWidth", &RainsplashManager::flakeWidth);
  t.field("flakeHeight", &RainsplashManager::flakeHeight);
}

std::shared_ptr<Mesh> RainMeshSource::GetPreGennedMesh() {
  if (preGennedMeshes.empty()) return nullptr;
  // The remainder wraps the running index: three meshes are dealt as 0, 1, 2, 0. Boxes on the same
  // turn share one mesh object, not copies.
  auto mesh = preGennedMeshes[size_t(preGennedIndex_) % preGennedMeshes.size()];
  ++preGennedIndex_;
  return mesh;
}

void RainMeshSource::onCreate() {
  if (generateNewAssetsOnStart && preGennedMeshes.empty())
    for (int i = 0; i < 3; ++i) preGennedMeshes.push_back(CreateMesh());
}

std::shared_ptr<Mesh> RainMeshSource::CreateMesh() {
  Random& random = engine().random();
  int count = std::max(0, numberOfParticles);
  // Relies on the Quality values rising from low to high. The default 400 becomes 200 quads, and a
  // later change of quality leaves meshes already built as they are.
  if (static_cast<int>(QualityManager::quality) <= static_cast<int>(Quality::Medium)) count /= 2;
  auto mesh = std::make_shared<Mesh>();
  mesh->setName(std::string(typeName()) + " mesh");
  std::vector<int> tris;
  const float half = areaSize * 0.5f;
  const Vec2 size = flakeSize();
  for (int i = 0; i < count; ++i) {
    Vec3 centre(random.range(-half, half), fillsHeight() ? random.range(0.0f, areaHeight) : 0.0f,
                random.range(-half, half));
    float vary = 1.0f + random.range(-flakeRandom, flakeRandom);
    // w is half the width because the corners go both ways from the centre, while h is the full
    // height because the quad only grows upwards. A 0.02 by 0.8 streak with vary 1.1 gives w =
    // 0.011 and h = 0.88.
    float w = size.x * vary * 0.5f, h = size.y * vary;
    // Each quad stands upright at its own turn, so the cloud reads from every side.
    float yaw = random.range(0.0f, 3.14159265f);
    // Half a turn of yaw is enough, since a quad turned by 180 degrees lies in the same plane
    // again.
    Vec3 across(std::cos(yaw) * w, 0.0f, std::sin(yaw) * w);
    Vec3 up(0.0f, h, 0.0f);
    float alpha = random.range(0.4f, 1.0f);
    int first = static_cast<int>(mesh->vertices.size());
    const Vec3 corners[4] = {centre - across, centre + across, centre + across + up, centre - across + up};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      mesh->vertices.push_back(corners[k]);
      mesh->uv.push_back(uvs[k]);
      mesh->colors.push_back(Color(1.0f, 1.0f, 1.0f, alpha));
      mesh->normals.push_back(Vec3(std::sin(yaw), 0.0f, -std::cos(yaw)));
    }
    // Both triangles share the diagonal from first to first + 2 and wind the same way. For the
    // second quad first is 4, giving 4, 6, 5 and 4, 7, 6.
    tris.insert(tris.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
  }
  mesh->setTriangles(std::move(tris));
  mesh->recalculateBounds();
  return mesh;
}

COGMARCH_REGISTER(game::RainMeshSource)
COGMARCH_REGISTER(game::RainManager)
COGMARCH_REGISTER(game::RainsplashManager)

}  // namespace game
