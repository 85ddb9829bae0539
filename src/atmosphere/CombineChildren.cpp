/*
 * Gathers the drawable mesh parts from the object's hierarchy, sorts them into groups by material
 * and switches their own renderers off. If just one material turns up, the merged mesh goes onto
 * this object; otherwise a new child object is made for each material.
 */
#include "atmosphere/CombineChildren.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/renderers.h"

namespace game {

using namespace platform;

namespace {
std::shared_ptr<Mesh> combined(const std::vector<CombineInstance>& parts) {
  auto mesh = combineMeshes(parts, true);
  mesh->setName("Combined Mesh");
  return mesh;
}
}  // namespace

void CombineChildren::start() {
  // Parts are moved into this object's local space, so the merged mesh still follows the object
  // when it moves.
  const Mat4 toLocal = object().worldToLocal();
  // Materials in the order first met, so the combined children come out the same each run.
  std::vector<std::pair<std::shared_ptr<Material>, std::vector<CombineInstance>>> byMaterial;
  for (MeshFilter* filter : object().getComponentsInChildren<MeshFilter>()) {
    auto* r = filter->object().getComponent<MeshRenderer>();
    if (!r || !r->enabled() || !filter->sharedMesh) continue;
    const int subs = filter->sharedMesh->subMeshCount();
    const auto& materials = r->sharedMaterials();
    for (size_t k = 0; k < materials.size(); ++k) {
      if (!materials[k]) continue;
      // Slot k draws sub-mesh k, and slots beyond the last sub-mesh reuse it: 3 materials on 2
      // sub-meshes take sub-meshes 0, 1 and 1.
      CombineInstance part{filter->sharedMesh, std::min(int(k), subs - 1), toLocal * filter->object().localToWorld()};
      auto it = std::find_if(byMaterial.begin(), byMaterial.end(), [&](auto& e) { return e.first == materials[k]; });
      if (it == byMaterial.end()) byMaterial.push_back({materials[k], {part}});
      else it->second.push_back(part);
    }
    // Without this each part would be drawn twice, once alone and once merged.
    r->setEnabled(false);
  }
  if (byMaterial.size() == 1) {
    auto* filter = getComponent<MeshFilter>();
    if (!filter) filter = object().addComponent<MeshFilter>();
    auto* r = getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    filter->sharedMesh = combined(byMaterial[0].second);
    r->setSharedMaterial(byMaterial[0].first);
    // This may be one of the renderers switched off in the loop above, so it has to be switched on
    // again.
    r->setEnabled(true);
    return;
  }
  for (auto& [material, parts] : byMaterial) {
    SceneObject* child = engine().createObject("Combined mesh", &object());
    // The vertices are already in the parent's space, so the child must add no transform of its
    // own.
    child->setLocalPosition(Vec3(0.0f));
    child->setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    child->setLocalScale(Vec3(1.0f));
    child->addComponent<MeshFilter>()->sharedMesh = combined(parts);
    child->addComponent<MeshRenderer>()->setSharedMaterial(material);
  }
}

COGMARCH_REGISTER(game::CombineChildren)

}  // namespace game
