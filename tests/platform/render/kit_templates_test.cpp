// The level kit's templates as levels place them. Their colliders are a contract the levels
// are built on: the table holds the boxes every template had when the levels were laid
// out, so a later change of a template's look cannot move a wall or a step.

#include <gtest/gtest.h>

#include <map>

#include "mesh_check.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/install.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_store.h"
#include "support/content_scene.h"

namespace platform {
namespace {

using Json = nlohmann::json;

struct ColliderBox {
  const char* path;  // from the template's root
  Vec3 min, max;     // world box with the template placed at the origin
  Vec3 size;         // along the collider's own axes, scale applied
};

// Every collider of every kit template (KitChair's is its own, newer).
const std::map<std::string, std::vector<ColliderBox>> kColliders = {
    {"KitBars", {{"Bars/Block", {-1, 0, -0.05f}, {1, 3, 0.05f}, {2, 3, 0.1f}}}},
    {"KitBed", {{"Bed/Frame", {-0.475f, 0.25f, -1}, {0.475f, 0.35f, 1}, {0.95f, 0.1f, 2}}}},
    {"KitCeiling", {{"Ceiling", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}}}},
    {"KitCrate", {{"Crate", {-0.4f, -0.4f, -0.4f}, {0.4f, 0.4f, 0.4f}, {0.8f, 0.8f, 0.8f}}}},
    {"KitDoor", {{"Door/Leaf", {0.01f, 0.01f, -0.03f}, {1.19f, 2.19f, 0.03f}, {1.18f, 2.18f, 0.06f}}}},
    {"KitDoorway",
     {{"Doorway/Left", {-2, 0, -0.1f}, {-0.6f, 3, 0.1f}, {1.4f, 3, 0.2f}},
      {"Doorway/Right", {0.6f, 0, -0.1f}, {2, 3, 0.1f}, {1.4f, 3, 0.2f}},
      {"Doorway/Lintel", {-0.6f, 2.2f, -0.1f}, {0.6f, 3, 0.1f}, {1.2f, 0.8f, 0.2f}}}},
    {"KitFloor", {{"Floor", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}}}},
    {"KitShelf",
     {{"Shelf/SideL", {-0.6f, 0, -0.2f}, {-0.56f, 2, 0.2f}, {0.04f, 2, 0.4f}},
      {"Shelf/SideR", {0.56f, 0, -0.2f}, {0.6f, 2, 0.2f}, {0.04f, 2, 0.4f}}}},
    {"KitStairs", {{"Stairs/Ramp", {-0.8f, -0.1424f, -0.0265f}, {0.8f, 2.9424f, 4.8265f}, {1.6f, 0.1f, 5.6604f}}}},
    {"KitTable", {{"Table/Top", {-0.7f, 0.73f, -0.4f}, {0.7f, 0.79f, 0.4f}, {1.4f, 0.06f, 0.8f}}}},
    {"KitWall", {{"Wall", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}}}},
    {"KitChair", {{"Chair", {-0.22f, 0, -0.21f}, {0.22f, 0.95f, 0.21f}, {0.44f, 0.95f, 0.42f}}}},
    {"KitLamp", {}},
    {"KitPipe", {}},
    {"KitPipeElbow", {}},
};

// What the templates look like: the box around everything they draw, at the origin. The
// door's handles and hinges and the lamp's shade reach past the old blocks by design.
struct Envelope {
  const char* name;
  Vec3 min, max;
};
const std::vector<Envelope> kEnvelopes = {
    {"KitBars", {-1, 0, -0.04f}, {1, 2.95f, 0.04f}},
    {"KitBed", {-0.475f, 0, -1}, {0.475f, 0.95f, 1}},
    {"KitCrate", {-0.4f, -0.4f, -0.4f}, {0.4f, 0.4f, 0.4f}},
    {"KitDoor", {-0.002f, 0.01f, -0.099f}, {1.19f, 2.19f, 0.099f}},
    {"KitDoorway", {-2, 0, -0.13f}, {2, 3, 0.13f}},
    {"KitLamp", {-0.16f, -0.06f, -0.16f}, {0.16f, 0.65f, 0.16f}},
    {"KitPipe", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {"KitShelf", {-0.6f, 0, -0.2f}, {0.6f, 2, 0.2f}},
    {"KitStairs", {-0.8f, 0, 0}, {0.8f, 3, 4.8f}},
    {"KitTable", {-0.7f, 0, -0.4f}, {0.7f, 0.79f, 0.4f}},
    {"KitChair", {-0.22f, 0, -0.21f}, {0.22f, 0.95f, 0.21f}},
};

struct KitTemplates : content_test::ContentScene {
  SceneObject* place(const std::string& name) { return load(Json::array({{{"use", name}}}), name); }
};

void expectNear(Vec3 got, Vec3 want, float tol, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " axis " << i;
}

TEST_F(KitTemplates, EveryColliderIsWhereTheLevelsExpectIt) {
  for (auto& [name, boxes] : kColliders) {
    SCOPED_TRACE(name);
    SceneObject* root = place(name);
    ASSERT_NE(root, nullptr);
    std::vector<Collider*> colliders = root->getComponentsInChildren<Collider>();
    ASSERT_EQ(colliders.size(), boxes.size());
    for (const ColliderBox& want : boxes) {
      auto it = std::find_if(colliders.begin(), colliders.end(), [&](Collider* c) { return c->object().path() == want.path; });
      ASSERT_NE(it, colliders.end()) << "no collider at " << want.path;
      auto* box = dynamic_cast<BoxCollider*>(*it);
      ASSERT_NE(box, nullptr) << want.path;
      EXPECT_FALSE(box->isTrigger()) << want.path;
      expectNear(box->bounds().min(), want.min, 1e-3f, std::string(want.path) + " min");
      expectNear(box->bounds().max(), want.max, 1e-3f, std::string(want.path) + " max");
      expectNear(glm::abs(box->size() * box->object().lossyScale()), want.size, 1e-3f, std::string(want.path) + " size");
    }
  }
}

TEST_F(KitTemplates, TheyDrawTheirBuiltMeshesWithAMaterialForEachPartWithinTheirOldSize) {
  for (const Envelope& want : kEnvelopes) {
    SCOPED_TRACE(want.name);
    SceneObject* root = place(want.name);
    ASSERT_NE(root, nullptr);
    Bounds all;
    bool any = false;
    for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>()) {
      std::shared_ptr<Mesh> mesh = r->drawnMesh();
      ASSERT_NE(mesh, nullptr) << r->object().path();
      EXPECT_NE(mesh->name().rfind("kit_", 0), std::string::npos) << r->object().path() << " draws " << mesh->name();
      ASSERT_EQ(r->sharedMaterials().size(), size_t(mesh->subMeshCount())) << r->object().path();
      for (auto& m : r->sharedMaterials()) EXPECT_NE(m, nullptr) << r->object().path();
      mesh_check::expectWellFormed(*mesh, mesh->name());
      if (!any) all = r->worldBounds();
      else all.encapsulate(r->worldBounds());
      any = true;
    }
    ASSERT_TRUE(any);
    expectNear(all.min(), want.min, 2e-3f, "drawn min");
    expectNear(all.max(), want.max, 2e-3f, "drawn max");
  }
}

TEST_F(KitTemplates, ALevelStillScalesTurnsAndRepaintsThem) {
  Json doc = Json::parse(R"({"objects": [
    {"use": "KitWall", "name": "LongWall", "position": [0, 1.5, 4], "scale": [10, 3, 0.2],
     "components": [{"type": "MeshRenderer", "materials": ["wallpaper"]}]},
    {"use": "KitDoorway", "name": "Arch", "position": [3, 0, 0], "rotation": [0, 90, 0],
     "components": [{"type": "MeshRenderer", "materials": ["wallpaper", "wood"]}]}]})");
  SceneLoadReport r = engine.scenes().loadFromJson(doc, "level");
  for (const auto& e : r.errors) ADD_FAILURE() << e;
  auto* wall = engine.find("LongWall")->getComponent<BoxCollider>();
  expectNear(wall->bounds().size(), {10, 3, 0.2f}, 1e-3f, "wall");
  EXPECT_EQ(engine.find("LongWall")->getComponent<MeshRenderer>()->sharedMaterial()->name(), "wallpaper");
  SceneObject* arch = engine.find("Arch");
  EXPECT_EQ(arch->getComponent<MeshRenderer>()->sharedMaterial()->name(), "wallpaper");
  // Turned a quarter, the doorway's left jamb now runs along z from 3 m in front.
  Bounds left = arch->findChild("Left")->getComponent<BoxCollider>()->bounds();
  expectNear(left.min(), {2.9f, 0, 0.6f}, 1e-3f, "left min");
  expectNear(left.max(), {3.1f, 3, 2}, 1e-3f, "left max");
}

}  // namespace
}  // namespace platform
