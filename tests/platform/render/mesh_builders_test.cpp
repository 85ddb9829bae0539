// Mesh builders: the shapes close and face out, each builder's size follows its parameters,
// and bad descriptions are refused with the parameter's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mesh_check.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/install.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/render.h"
#include "platform/scene/scene_store.h"

namespace platform {
namespace {

using Json = nlohmann::json;
using mesh_check::expectWellFormed;
using mesh_check::inwardShare;
using mesh_check::signedVolume;

// ---- the shapes --------------------------------------------------------------------------------

struct ShapeCase {
  // Labels the failure trace and is also handed to finish() and to the stream checks.
  const char* name;
  // Adds the shape to a builder that holds nothing yet, including any transform the shape needs.
  std::function<void(MeshBuilder&)> add;
  double volume;  // of the ideal solid; the facetted one comes close
  // Absolute, in the same cubic units as the volume. Round shapes need more room than boxes: a
  // 48-sided polygon inscribed in a circle covers about 99.7% of its area, so a solid of volume 1
  // may come out around 0.003 short.
  double tolerance;
};

// Three checks complement each other: the streams and winding, the enclosed volume, and a ray from
// each face. A shape could pass one of them and still have a hole, a wrong size or a face turned
// round.
TEST(MeshBuilderShapes, EachShapeIsAClosedSolidFacingOutWithItsVolume) {
  const float pi = kPi;
  // The plain box shows that the second argument is the full size, not half of it: 2 * 1 * 0.5 =
  // 1. The bevelled cube loses 12 edge prisms (0.048) and 8 corners (about 0.0067), which leaves
  // about 0.9453. In the clamped case a bevel of 5 becomes 0.1, half of the 0.2 side, and leaves
  // about 0.1613. In the rounded pipe each bend takes 0.5 off both legs it joins, so the legs of 2
  // keep 1.5, 1 and 1.5.
  const std::vector<ShapeCase> cases = {
      {"box", [](MeshBuilder& b) { b.box({1, 2, 3}, {2, 1, 0.5f}); }, 1.0, 1e-4},
      {"bevelled box", [](MeshBuilder& b) { b.box({0, 0, 0}, {1, 1, 1}, 0.1f); },
       // the cube less its 12 edge prisms and 8 corner pyramids
       // (each corner keeps the simplex b^3/6 of its b^3 cube)
       1.0 - 12 * 0.5 * 0.01 * 0.8 - 8 * (5.0 / 6 * 0.001), 1e-4},
      {"bevel clamped to half the thinnest side", [](MeshBuilder& b) { b.box({0, 0, 0}, {1, 0.2f, 1}, 5.0f); },
       // edges along x and z only (the upright ones have no length left)
       0.2 - 8 * 0.5 * 0.01 * 0.8 - 8 * (5.0 / 6 * 0.001), 1e-4},
      {"lathe with a crease", [](MeshBuilder& b) { b.lathe({{0.5f, 0}, {0.5f, 1}, {0.2f, 1.5f}}, 48); },
       pi * 0.25 + pi * 0.5 / 3 * (0.25 + 0.1 + 0.04), 0.01},
      {"tube", [](MeshBuilder& b) { b.tube({0, 0, 0}, {1, 1, 0}, 0.2f, 0.2f, 48); }, pi * 0.04 * std::sqrt(2.0), 0.005},
      {"cone to a point", [](MeshBuilder& b) { b.tube({0, 0, 0}, {0, 0, 2}, 0.5f, 0.0f, 48); }, pi * 0.25 * 2 / 3, 0.005},
      {"ellipsoid", [](MeshBuilder& b) { b.ellipsoid({0, 1, 0}, {0.5f, 1, 0.25f}, 48); }, 4.0 / 3 * pi * 0.125, 0.01},
      {"capsule", [](MeshBuilder& b) { b.capsule({0, 0, 0}, {0, 1, 0}, 0.25f, 0.25f, 48); },
       pi * 0.0625 + 4.0 / 3 * pi * 0.015625, 0.003},
      {"mirrored box", [](MeshBuilder& b) {
         // A scale of -1 on one axis reverses the winding of whatever it transforms. The builder
         // has to turn the triangles back, or the signed volume would be -1 instead of 1. The
         // transform is set before the box is added.
         b.setTransform(glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)));
         b.box({1, 0, 0}, {1, 1, 1});
       }, 1.0, 1e-4},
      {"square swept round a right angle", [](MeshBuilder& b) {
         // The profile covers 0.2 * 0.2 = 0.04 and the path has two legs of length 1. Because the
         // square is centred on the path, the corner gains on its outer side what it loses on the
         // inner one, so area times path length still holds.
         b.sweep({{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, kRight, false);
       }, 0.04 * 2.0, 1e-3},
      {"pipe with a rounded bend", [](MeshBuilder& b) { b.pipe({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 2, 2}}, 0.1f, 0.5f, 32, 12); },
       // straight runs plus two quarter tori of radius 0.5
       pi * 0.01 * (1.5 + 1 + 1.5 + 2 * (pi / 2 * 0.5)), 0.004},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new builder for each case keeps one shape's triangles, and the mirroring transform, out of
    // the next shape's volume.
    MeshBuilder b;
    c.add(b);
    auto m = b.finish(c.name);
    // The assertions inside this helper return from the helper only, so the volume and the ray
    // check below still run and report after a failure here.
    expectWellFormed(*m, c.name);
    // The volume is signed: a unit box turned inside out would give -1, and a missing face
    // generally shifts the sum as well.
    EXPECT_NEAR(signedVolume(*m), c.volume, c.tolerance);
    // The share is measured by area, so a single wrong triangle is enough to fail: one of a cube's
    // twelve turned round would already give 1/12.
    EXPECT_LT(inwardShare(*m), 1e-6);
  }
}

TEST(MeshBuilderShapes, TangentsRunAlongTheTextureAndSubMeshesKeepTheirOrder) {
  MeshBuilder b;
  b.box({0, 0, 0}, {1, 1, 1});
  // Submesh 1 is skipped and gets no triangles. It must still exist as an empty entry, or the tube
  // would slide down from index 2 to 1.
  b.setSubMesh(2);
  b.tube({0, 0, 0}, {0, 1, 0}, 0.1f, 0.1f, 8);
  auto m = b.finish();
  // Stops the test here on a wrong count, because the lines below index submeshes 0 to 2.
  ASSERT_EQ(m->subMeshCount(), 3);
  // Six faces of two triangles with three indices each make 36.
  EXPECT_EQ(m->triangles(0).size(), 36u);
  EXPECT_TRUE(m->triangles(1).empty());
  EXPECT_FALSE(m->triangles(2).empty());
  // On the top face u runs along x, so the tangent does too.
  for (size_t i = 0; i < m->vertexCount(); ++i)
    if (m->normals[i].y > 0.99f && i < 24) {
      // The box went in first with four vertices for each of its six faces, so indices below 24
      // belong to it. Without that limit the tube's upward-facing end would be tested too. The
      // absolute value accepts a tangent along either +x or -x.
      EXPECT_NEAR(std::abs(m->tangents[i].x), 1, 1e-4f);
    }
  EXPECT_EQ(b.vertexCount(), 0u) << "finish() leaves the builder empty";
}

// ---- the builders ------------------------------------------------------------------------------

struct BuilderCase {
  // The JSON given to buildDescribedMesh; it doubles as the label in failure messages.
  const char* desc;
  // Exact counts, so any change in how a builder divides its surfaces shows up here. They can be
  // cross-checked for flat-sided meshes: the doorway without frame and trim has 72 / 4 = 18 quads,
  // which matches 108 / 6 = 18.
  size_t vertices;
  // Counted over all submeshes together, three for each triangle.
  size_t indices;
  // Opposite corners of the mesh's bounds, compared axis by axis to within 0.002.
  Vec3 min, max;
  int subMeshes;
};

void expectBuilt(const BuilderCase& c, const std::shared_ptr<Mesh>& m) {
  // Leaves this helper before the null mesh is dereferenced; the caller's loop goes on with the
  // next description.
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->vertexCount(), c.vertices);
  EXPECT_EQ(m->allTriangles().size(), c.indices);
  EXPECT_EQ(m->subMeshCount(), c.subMeshes);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(m->bounds().min()[i], c.min[i], 2e-3f) << "min axis " << i;
    EXPECT_NEAR(m->bounds().max()[i], c.max[i], 2e-3f) << "max axis " << i;
  }
  expectWellFormed(*m, c.desc);
  // Only the sign is checked. Parts may overlap, and the shared space is then counted more than
  // once, so the sum is not the volume of the visible object.
  EXPECT_GT(signedVolume(*m), 0.0);
  // Faces that lie inside another part (a wall's edge behind the frame) may point into it;
  // the faces one sees must not.
  EXPECT_LT(mesh_check::backFacingSeenShare(*m), 0.002);
}

TEST(MeshBuilders, EachBuilderSpansWhatItsParametersSay) {
  // The bounds can be worked out from the parameters: four steps with a rise of 0.17 and a run of
  // 0.28 reach 0.68 high and 1.12 deep, and a width of 1 spans x from -0.5 to 0.5. Leaving out a
  // doorway's frame and trim takes its depth from 0.13 to 0.1 on either side and drops the second
  // submesh.
  const std::vector<BuilderCase> cases = {
      // The level kit's sizes (the builders' defaults).
      {R"({"builder": "doorway"})", 268, 408, {-2, 0, -0.13f}, {2, 3, 0.13f}, 2},
      {R"({"builder": "doorway", "width": 2, "height": 2.5, "openingWidth": 0.9, "openingHeight": 2, "openingOffset": 0.3,
           "profile": "flat"})", 240, 360, {-1, 0, -0.13f}, {1, 2.5f, 0.13f}, 2},
      {R"({"builder": "doorway", "frameWidth": 0, "trimWidth": 0})", 72, 108, {-2, 0, -0.1f}, {2, 3, 0.1f}, 1},
      {R"({"builder": "stairs"})", 494, 744, {-0.8f, 0, 0}, {0.8f, 3, 4.8f}, 1},
      {R"({"builder": "stairs", "steps": 1, "underside": "solid"})", 40, 60, {-0.8f, 0, 0}, {0.8f, 0.2f, 0.32f}, 1},
      {R"({"builder": "stairs", "steps": 4, "rise": 0.17, "run": 0.28, "width": 1, "nosing": 0, "nosingHeight": 0})", 76, 114,
       {-0.5f, 0, 0}, {0.5f, 0.68f, 1.12f}, 1},
      {R"({"builder": "pipe"})", 198, 540, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 1},
      {R"({"builder": "pipe", "path": [[0,0,0],[0,1,0],[1,1,0]], "radius": 0.05, "bendRadius": 0.2, "flangeRadius": 0})",
       304, 852, {-0.05f, 0, -0.05f}, {1, 1.05f, 0.05f}, 1},
      {R"({"builder": "table"})", 288, 420, {-0.7f, 0, -0.4f}, {0.7f, 0.79f, 0.4f}, 1},
      {R"({"builder": "chair"})", 312, 456, {-0.22f, 0, -0.21f}, {0.22f, 0.95f, 0.21f}, 1},
      {R"({"builder": "bed"})", 1094, 2292, {-0.475f, 0, -1}, {0.475f, 0.95f, 1}, 2},
      {R"({"builder": "bed", "headBars": 0, "pillow": false, "mattressThickness": 0})", 812, 1788, {-0.475f, 0, -1},
       {0.475f, 0.95f, 1}, 2},
      {R"({"builder": "shelf"})", 480, 672, {-0.6f, 0, -0.2f}, {0.6f, 2, 0.2f}, 1},
      {R"({"builder": "lamp"})", 642, 1746, {-0.16f, -0.06f, -0.16f}, {0.16f, 0.65f, 0.16f}, 2},
      {R"({"builder": "lamp", "parts": "bulb"})", 356, 954, {-0.06f, -0.06f, -0.06f}, {0.06f, 0.069f, 0.06f}, 1},
      {R"({"builder": "bars"})", 556, 1140, {-1, 0, -0.04f}, {1, 2.95f, 0.04f}, 1},
      {R"({"builder": "crate"})", 2784, 3828, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1},
      {R"({"builder": "crate", "size": [2, 1, 0.6], "brace": false})", 2400, 3300, {-1, -0.5f, -0.3f}, {1, 0.5f, 0.3f}, 1},
      {R"({"builder": "door"})", 784, 1572, {-0.602f, -1.09f, -0.099f}, {0.59f, 1.09f, 0.099f}, 2},
      {R"({"builder": "parts", "parts": [
           {"shape": "box", "size": [0.2, 0.4, 0.2], "position": [0, 1, 0], "bevel": 0.02},
           {"shape": "ellipsoid", "size": 0.3, "position": [0.3, 1, 0], "mirror": "x", "submesh": 1},
           {"shape": "capsule", "from": [0, 0, 0], "to": [0, 0.5, 0], "radius": 0.05, "radius2": 0.03},
           {"shape": "tube", "from": [0, 0, 0], "to": [0.5, 0, 0], "radius": 0.02, "radius2": 0},
           {"shape": "lathe", "profile": [[0.1, -0.2], [0.15, -0.1], [0, 0]], "rotation": [90, 0, 0]},
           {"shape": "pipe", "path": [[0, 0, -0.5], [0, 0.3, -0.5], [0.3, 0.3, -0.5]], "radius": 0.02, "bendRadius": 0.1}]})",
       1104, 2580, {-0.45f, -0.15f, -0.52f}, {0.5f, 1.2f, 0.15f}, 2},
  };
  for (const BuilderCase& c : cases) {
    SCOPED_TRACE(c.desc);
    std::string error;
    // Json::parse throws on malformed text, which would end the whole test rather than just this
    // case.
    auto m = buildDescribedMesh("test", Json::parse(c.desc), error);
    // Compared before the mesh is looked at, so a refused description shows its reason next to the
    // null mesh.
    EXPECT_EQ(error, "");
    expectBuilt(c, m);
  }
}

TEST(MeshBuilders, BadDescriptionsAreRefusedNamingTheParameter) {
  // Each pair holds a description and a piece of the message it must produce. Some rules join two
  // parameters: a nosing of 0.09 is refused for a run of 0.15 because half the run is 0.075, and
  // an opening of 3.9 leaves only 0.05 of the 4 wide wall on each side for the frame. Values out
  // of range are refused rather than clamped or rounded, so 2.5 steps do not become 2.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"primitive": "Cube"})", "\"builder\" must name a mesh builder"},
      {R"({"builder": 5})", "\"builder\" must name a mesh builder"},
      {R"({"builder": "tabel"})", "builder: no mesh builder \"tabel\" (there are doorway, stairs"},
      {R"({"builder": "table", "legWidth": 5})", "legWidth: expected a number from 0.01 to 0.3, got 5"},
      {R"({"builder": "table", "legWidth": "thin"})", "legWidth: expected a number from 0.01 to 0.3, got \"thin\""},
      {R"({"builder": "table", "legwidth": 0.05})", "legwidth: not a parameter of the \"table\" builder"},
      {R"({"builder": "table", "legInset": 0.01})", "legInset: must be at least half the leg width"},
      {R"({"builder": "table", "width": 1e9})", "width: expected a number from 0.2 to 5, got 1000000000"},
      {R"({"builder": "stairs", "steps": 1000})", "steps: expected a whole number from 1 to 64, got 1000"},
      {R"({"builder": "stairs", "steps": 2.5})", "steps: expected a whole number from 1 to 64, got 2.5"},
      {R"({"builder": "stairs", "nosing": 0.09, "run": 0.15})", "nosing: must be less than half the run"},
      {R"({"builder": "stairs", "underside": "hollow"})", "underside: expected one of \"slab\", \"solid\", got \"hollow\""},
      {R"({"builder": "doorway", "openingWidth": 3.9})", "openingWidth: the opening with its frame spans x from"},
      {R"({"builder": "doorway", "openingHeight": 2.95})", "openingHeight: the opening with its frame reaches"},
      {R"({"builder": "pipe", "path": [[0, 0, 0]]})", "path: expected a list of 2 to 32 points [x, y, z] within 50 m"},
      {R"({"builder": "pipe", "path": [[0, 0, 0], [0, 0]]})", "path[1]: expected a list of 2 to 32 points"},
      {R"({"builder": "pipe", "path": [[0, 0, 0], [0, 1, 0], [0, 1, 0]]})", "path[2]: repeats the point before it"},
      {R"({"builder": "pipe", "flangeRadius": 0.1})", "flangeRadius: must be 0 (none) or at least the radius"},
      {R"({"builder": "bed", "frameThickness": 0.3, "frameHeight": 0.2})", "frameThickness: is more than the frame's height"},
      {R"({"builder": "bed", "pillow": "yes"})", "pillow: expected true or false, got \"yes\""},
      {R"({"builder": "crate", "size": [1, 1]})", "size: expected three numbers from 0.1 to 5 (or one), got [1,1]"},
      {R"({"builder": "crate", "boardWidth": 0.6})", "boardWidth: is too wide for a 1 m side"},
      {R"({"builder": "lamp", "shadeRadius": 0.05})", "shadeRadius: must be 0 (none) or wider than the bulb"},
      {R"({"builder": "door", "handleHeight": 2.15})", "handleHeight: must be at least 0.1 m below the top"},
      {R"({"builder": "parts"})", "parts: a part list needs at least one part"},
      {R"({"builder": "parts", "parts": []})", "parts: expected a list of 1 to 256 objects, got []"},
      {R"({"builder": "parts", "parts": [3]})", "parts[0]: expected an object, got 3"},
      {R"({"builder": "parts", "parts": [{"shape": "cone"}]})", "parts[0].shape: expected one of \"box\""},
      {R"({"builder": "parts", "parts": [{"shape": "box"}, {"shape": "box", "colour": 1}]})",
       "parts[1].colour: not a parameter of a box part"},
      {R"({"builder": "parts", "parts": [{"shape": "capsule", "from": [0, 1, 0], "to": [0, 1, 0]}]})",
       "parts[0].to: must differ from \"from\""},
      {R"({"builder": "parts", "parts": [{"shape": "lathe", "profile": [[-0.1, 0], [0.1, 1]]}]})",
       "parts[0].profile: radii must not be negative"},
      {R"({"builder": "parts", "parts": [{"shape": "box", "position": [0, 100, 0]}]})",
       "parts[0].position: expected three numbers from -20 to 20"},
      {R"({"builder": "parts", "parts": [{"shape": "box", "submesh": 16}]})", "parts[0].submesh: expected a whole number from 0 to 15"},
  };
  for (auto& [desc, want] : cases) {
    SCOPED_TRACE(desc);
    std::string error;
    EXPECT_EQ(buildDescribedMesh("assets/mesh/bad.json", Json::parse(desc), error), nullptr);
    // The name passed as the first argument has to be in the message, so that a log line leads
    // back to the file at fault.
    EXPECT_NE(error.find("assets/mesh/bad.json"), std::string::npos) << error;
    // A substring is enough, which lets the expected text stop before long lists of choices or
    // computed numbers.
    EXPECT_NE(error.find(want), std::string::npos) << error;
  }
}

TEST(MeshBuilders, APartListTooBigToDrawIsRefused) {
  Json parts = Json::array();
  // 256 parts is the most a list may hold, so the length check passes and the refusal comes from
  // the total size. To get past 200000 vertices each ellipsoid needs more than 781 on average.
  for (int i = 0; i < 256; ++i) parts.push_back({{"shape", "ellipsoid"}, {"segments", 64}});
  std::string error;
  // Nested braces whose pairs each start with a string become a JSON object, so this equals a
  // description with the keys "builder" and "parts".
  EXPECT_EQ(buildDescribedMesh("huge", {{"builder", "parts"}, {"parts", parts}}, error), nullptr);
  EXPECT_NE(error.find("vertices, more than 200000"), std::string::npos) << error;
}

// ---- through the asset registry ------------------------------------------------------------

struct MeshAssets : ::testing::Test {
  // The process id keeps test processes that run side by side out of each other's directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cogmarch_mesh_assets_" + std::to_string(::getpid()));
  // Created in SetUp once the content files exist, and released in TearDown before they are
  // deleted.
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    std::filesystem::create_directories(dir / "assets" / "mesh");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the engine is created.
    std::ofstream(dir / "assets" / "mesh" / "good_table.json") << R"({"builder": "table", "width": 2})";
    std::ofstream(dir / "assets" / "mesh" / "bad_table.json") << R"({"builder": "table", "legWidth": -1})";
    EngineConfig c;
    c.contentDir = dir.string();
    engine = std::make_unique<Engine>(c);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
    // half-installed engine.
    ASSERT_TRUE(installPlatform(*engine, InstallOptions{}));
  }
  void TearDown() override {
    // The engine goes first, so it no longer exists when its content directory is removed.
    engine.reset();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(MeshAssets, AMeshFilterNamesABuiltMeshAndABadFileIsReportedByNameAndField) {
  // Attached before the scene is loaded, so that messages written while the meshes are built are
  // caught.
  LogCapture logs(engine->log());
  Json scene = Json::parse(R"({
    "assets": {"mesh": {"inline_chair": {"builder": "chair", "seatHeight": 0.5}}},
    "objects": [
      {"name": "Good", "components": [{"type": "MeshFilter", "mesh": "good_table"}, {"type": "MeshRenderer"}]},
      {"name": "Inline", "components": [{"type": "MeshFilter", "mesh": "inline_chair"}]},
      {"name": "Bad", "components": [{"type": "MeshFilter", "mesh": "bad_table"}]}]})");
  SceneLoadReport r = engine->scenes().loadFromJson(scene, "meshes");
  auto* good = engine->find("Good")->getComponent<MeshFilter>();
  ASSERT_NE(good->sharedMesh, nullptr);
  // The file's width of 2 must replace the table's default, which spans 1.4.
  EXPECT_NEAR(good->sharedMesh->bounds().size().x, 2, 1e-4f);
  EXPECT_EQ(good->sharedMesh->name(), "good_table");
  ASSERT_NE(engine->find("Inline")->getComponent<MeshFilter>()->sharedMesh, nullptr);
  // A refused mesh does not take the object with it: the object and its filter exist, and only the
  // mesh is null.
  EXPECT_EQ(engine->find("Bad")->getComponent<MeshFilter>()->sharedMesh, nullptr);
  // The load report and the log are joined, so the check holds whichever of the two carries the
  // message.
  std::string all;
  for (auto& e : r.errors) all += e + "\n";
  for (const LogLine& l : logs.lines()) all += l.text + "\n";
  EXPECT_NE(all.find("assets/mesh/bad_table.json (builder \"table\"): legWidth: expected a number from 0.01 to 0.3, got -1"),
            std::string::npos)
      << all;
  // The same description asked for again is not built twice.
  EXPECT_EQ(engine->assets().get<Mesh>("good_table"), good->sharedMesh);
}

}  // namespace
}  // namespace platform
