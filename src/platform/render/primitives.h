#pragma once
// Ready-made shapes: meshes for the primitive kinds, and scene objects built from them.

#include <memory>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

class Engine;
class SceneObject;

// Sizes: Cube 1 m; Sphere diameter 1 m; Capsule and Cylinder 2 m tall, 1 m across (along
// y); Plane 10 x 10 m in x-z facing up; Quad 1 x 1 m in x-y facing -z.
enum class PrimitiveKind { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
const char* primitiveName(PrimitiveKind k);  // "Cube", "Sphere", ...

// A new mesh of that kind, with normals, uv and tangents (front faces wound clockwise as
// seen from outside, the left-handed world's convention).
std::shared_ptr<Mesh> makePrimitiveMesh(PrimitiveKind k);
// The shared mesh asset of that kind (the "mesh" asset named after the kind).
std::shared_ptr<Mesh> primitiveMesh(Engine& engine, PrimitiveKind k);
// The material new primitives get: "Plain Surface", white with the "Surface/Lit" shader.
std::shared_ptr<Material> defaultMaterial(Engine& engine);

// An active object named after the kind ("Cube"), at the origin (under `parent` if given),
// with a MeshFilter holding the shared mesh, a MeshRenderer with the default material and
// a collider of the shape (box; sphere; capsule for the capsule and the cylinder; a thin
// box for the plane and the quad). Needs installRenderer(engine).
SceneObject* createPrimitive(Engine& engine, PrimitiveKind k, SceneObject* parent = nullptr);

}  // namespace platform
