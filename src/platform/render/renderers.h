#pragma once
// Renderers: the components that put something on screen through materials. Every kind
// shares the base (type name "Renderer"): the enabled flag, material slots, the visible
// flag and world bounds. The Renderer module culls them per camera and tells the object's
// components when they become visible or invisible (onShown / onHidden)
// and, per camera, just before the draw (beforeRender).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/view_math.h"

namespace platform {

class RendererComponent : public Component {
public:
  static constexpr const char* kTypeName = "Renderer";
  static void reflect(TypeBuilder<RendererComponent>& t);

  // Material slots, one per sub-mesh. Scene files set them by asset name.
  std::vector<std::shared_ptr<Material>> materials;

  // ---- shared materials: the assets themselves; a change shows on every user ----
  std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> ms);

  // ---- own materials: the first access copies the shared one for this renderer only ----
  // (named "<name> (Instance)"); later accesses return the same copy. nullptr when the
  // slot is empty.
  std::shared_ptr<Material> material() { return materialAt(0); }
  std::shared_ptr<Material> materialAt(size_t slot);
  std::vector<std::shared_ptr<Material>> ownMaterials();  // every slot, each instanced
  // Puts `m` in slot 0 as this renderer's own material (no further copy is made).
  void setMaterial(std::shared_ptr<Material> m);
  bool hasOwnMaterial(size_t slot = 0) const { return slot < own_.size() && own_[slot]; }

  // ---- visibility ----
  // Seen by any camera in the latest render (on-request renders included).
  bool isVisible() const { return visible_; }
  // World-space box used for culling.
  virtual Bounds worldBounds() const = 0;

  // ---- internals used by the Renderer module ----
  void onCreate() override;
  void onDestroy() override;

protected:
  friend class Renderer;
  bool visible_ = false;
  int64_t lastSeenFrame_ = -1;
  std::vector<char> own_;  // per slot: the slot holds this renderer's own copy
};

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
  static constexpr const char* kTypeName = "MeshFilter";
  static void reflect(TypeBuilder<MeshFilter>& t);

  std::shared_ptr<Mesh> sharedMesh;  // the asset, shared with every user

  // This filter's own mesh: the first access copies the shared mesh.
  std::shared_ptr<Mesh> mesh();
  void setMesh(std::shared_ptr<Mesh> m);

private:
  bool ownMesh_ = false;
};

// Draws the MeshFilter's mesh: sub-mesh i with material slot i (sub-meshes without a
// material are not drawn; extra materials draw the last sub-mesh again).
class MeshRenderer : public RendererComponent {
public:
  static constexpr const char* kTypeName = "MeshRenderer";
  static void reflect(TypeBuilder<MeshRenderer>& t);
  Bounds worldBounds() const override;
  std::shared_ptr<Mesh> drawnMesh() const;  // the filter's mesh, or nullptr
  const Mesh* drawnMeshPointer() const;     // the same without taking a share (valid in the call)

private:
  // The renderer asks for these every frame: the filter is looked up again only when the
  // object's components change, the world box only when the pose or the mesh's box does.
  MeshFilter* filter() const;
  mutable MeshFilter* filter_ = nullptr;
  mutable uint64_t filterVersion_ = 0;
  mutable uint64_t boundsPose_ = 0;
  mutable Bounds boundsLocal_;
  mutable Bounds boundsWorld_;
};

// A strip of camera-facing segments through points, with a width from start to end.
class LineRenderer : public RendererComponent {
public:
  static constexpr const char* kTypeName = "LineRenderer";
  static void reflect(TypeBuilder<LineRenderer>& t);

  std::vector<Vec3> positions;  // world space, or the object's local space
  bool useWorldSpace = true;
  float startWidth = 1.0f;      // metres
  float endWidth = 1.0f;
  Color startColor{1.0f};
  Color endColor{1.0f};

  int positionCount() const { return static_cast<int>(positions.size()); }
  void setPositionCount(int n);  // new points start at the origin
  void setPosition(int index, Vec3 p);  // out of range: logged and ignored
  Vec3 position(int index) const;
  void setWidth(float start, float end) { startWidth = start; endWidth = end; }
  void setColors(Color start, Color end) { startColor = start; endColor = end; }
  std::vector<Vec3> worldPositions() const;
  Bounds worldBounds() const override;
};

}  // namespace platform
