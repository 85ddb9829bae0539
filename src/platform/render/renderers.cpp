/*
 * Keeps the material slots, meshes and world boxes of drawable components. A RendererComponent
 * joins the engine's Renderer module on creation and leaves it on destruction. Materials and
 * meshes are copied on first access through the own-copy getters: the copy replaces the shared
 * pointer in place and a flag records it, so code that reads the slot for drawing sees the copy
 * with no second lookup. MeshRenderer finds its mesh through the MeshFilter on its object and
 * caches that lookup and its box.
 */
#include "platform/render/renderers.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace platform {

// ---- RendererComponent ------------------------------------------------------------------

void RendererComponent::reflect(TypeBuilder<RendererComponent>& t) {
  t.field("materials", &RendererComponent::materials);
  t.state("isVisible", &RendererComponent::visible_);
}

COGMARCH_REGISTER(RendererComponent)

void RendererComponent::onCreate() {
  if (Renderer* r = engine().module<Renderer>()) r->add(this);
}

// Takes back the pointer handed over in onCreate. An engine without a Renderer module makes both
// hooks do nothing.
void RendererComponent::onDestroy() {
  if (Renderer* r = engine().module<Renderer>()) r->remove(this);
}

void RendererComponent::setSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) materials.resize(1);
  materials[0] = std::move(m);
  if (own_.empty()) own_.resize(1);
  // Clearing the flag makes the next materialAt(0) copy `m` instead of handing out the asset; the
  // other slots keep their materials and flags.
  own_[0] = 0;
}

void RendererComponent::setSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
  materials = std::move(ms);
  // Every slot counts as shared again, even one that held a copy before.
  own_.assign(materials.size(), 0);
}

std::shared_ptr<Material> RendererComponent::materialAt(size_t slot) {
  if (slot >= materials.size() || !materials[slot]) return nullptr;
  // `materials` is public and reflected, so it can grow without own_. The missing flags are filled
  // with 0, which marks those slots as shared.
  if (own_.size() < materials.size()) own_.resize(materials.size(), 0);
  if (!own_[slot]) {
    auto copy = Material::copyOf(*materials[slot]);
    copy->setName(materials[slot]->name() + " (Instance)");
    // From here on sharedMaterial() and sharedMaterials() return the copy too. The name had to be
    // read first, since this drops the slot's hold on the original.
    materials[slot] = std::move(copy);
    own_[slot] = 1;
  }
  return materials[slot];
}

std::vector<std::shared_ptr<Material>> RendererComponent::ownMaterials() {
  std::vector<std::shared_ptr<Material>> out;
  // Empty slots give nullptr entries, so index i of the result is still slot i.
  for (size_t i = 0; i < materials.size(); ++i) out.push_back(materialAt(i));
  return out;
}

void RendererComponent::setMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) materials.resize(1);
  materials[0] = std::move(m);
  if (own_.size() < materials.size()) own_.resize(materials.size(), 0);
  // Flagged as own without a copy: materialAt(0) returns `m` itself, so changes made through it
  // reach any other holder of `m`.
  own_[0] = 1;
}

// ---- MeshFilter -------------------------------------------------------------------------

void MeshFilter::reflect(TypeBuilder<MeshFilter>& t) { t.field("mesh", &MeshFilter::sharedMesh); }

COGMARCH_REGISTER(MeshFilter)

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!sharedMesh) return nullptr;
  if (!ownMesh_) {
    auto copy = std::make_shared<Mesh>(*sharedMesh);
    copy->setName(sharedMesh->name() + " (Instance)");
    // Stored back in the field MeshRenderer reads, so edits to the copy are what gets drawn.
    sharedMesh = std::move(copy);
    ownMesh_ = true;
  }
  return sharedMesh;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> m) {
  sharedMesh = std::move(m);
  ownMesh_ = true;
}

// ---- MeshRenderer -----------------------------------------------------------------------

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) { t.base<RendererComponent>(); }

COGMARCH_REGISTER(MeshRenderer)

MeshFilter* MeshRenderer::filter() const {
  const uint64_t version = object().componentsVersion();
  if (filterVersion_ != version) {
    // A null result is cached as well: an object without a MeshFilter is not searched again until
    // its component version changes.
    filter_ = object().getComponent<MeshFilter>();
    filterVersion_ = version;
  }
  return filter_;
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
  MeshFilter* f = filter();
  return f ? f->sharedMesh : nullptr;
}

const Mesh* MeshRenderer::drawnMeshPointer() const {
  MeshFilter* f = filter();
  return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
  const Mesh* m = drawnMeshPointer();
  const Bounds local = m ? m->bounds() : Bounds();
  const uint64_t pose = object().poseVersion();
  // The local box is compared by value, not by mesh pointer: an edit that changes the mesh's box
  // is noticed, while swapping in a mesh with an equal box costs no new transform.
  if (pose != boundsPose_ || !(local == boundsLocal_)) {
    boundsWorld_ = transformBounds(local, object().localToWorld());
    boundsPose_ = pose;
    boundsLocal_ = local;
  }
  return boundsWorld_;
}

// ---- LineRenderer -----------------------------------------------------------------------

void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
  t.base<RendererComponent>();
  t.field("positions", &LineRenderer::positions)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("startWidth", &LineRenderer::startWidth)
      .field("endWidth", &LineRenderer::endWidth)
      .field("startColor", &LineRenderer::startColor)
      .field("endColor", &LineRenderer::endColor);
}

COGMARCH_REGISTER(LineRenderer)

void LineRenderer::setPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n), Vec3(0.0f)); }

void LineRenderer::setPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) {
    engine().log().error("LineRenderer: position index " + std::to_string(index) + " out of range (count " +
                             std::to_string(positionCount()) + ")",
                         object().handle());
    return;
  }
  positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::position(int index) const {
  // Answers a bad index quietly, unlike setPosition, which logs it.
  if (index < 0 || index >= positionCount()) return Vec3(0.0f);
  return positions[static_cast<size_t>(index)];
}

std::vector<Vec3> LineRenderer::worldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vec3> out;
  out.reserve(positions.size());
  for (auto& p : positions) out.push_back(object().transformPoint(p));
  return out;
}

Bounds LineRenderer::worldBounds() const {
  auto pts = worldPositions();
  if (pts.empty()) return Bounds(object().position(), Vec3(0.0f));
  // Starts from the first point, not from a default box, so the origin is not drawn in: points at
  // x = 10 and x = 12 span 10 to 12 before the margin.
  Bounds b(pts[0], Vec3(0.0f));
  for (auto& p : pts) b.encapsulate(p);
  // One margin serves the whole strip, so the wider end decides it.
  b.expand(std::max(startWidth, endWidth));
  return b;
}

}  // namespace platform
