#pragma once
// Surfaces made from noise when they load: one recipe gives an albedo picture and the
// normal map derived from the height field generated with it. Nothing is read from disk
// but the recipe; the same recipe (seed included) always gives the same pixels, and every
// picture tiles (its noise wraps at the picture's edges).
//
// Recipe (content/assets/texture/NAME.json, or a scene's "assets" section):
//   {"generator": "tiles", "size": 256, "seed": 7, "scale": 6,
//    "color": [r,g,b], "accent": [r,g,b], "gap": [r,g,b],
//    "relief": 1, "grime": 0.5, "rows": 8, "columns": 8, "gapWidth": 0.06}
// Only "generator" is required; the rest default per generator. Generators: concrete,
// plaster, rust, wood, tiles, dirt, wallpaper, blood, metal, grating, planks.
//   size      pixels a side, 4 .. kMaxGeneratedSize
//   seed      0 .. 2^31-1: which variation
//   scale     1 .. 64 noise features across the picture (rounded, so the picture tiles)
//   color     the main tone; accent the second tone (rust patches, the lighter grain, fresh
//             blood); gap what shows in joints, holes, cracks and stains
//   relief    0 .. 8 how strongly the height bends the normals
//   grime     0 .. 1 dark blotches over everything
//   rows, columns  1 .. 64 cells of tiles, planks, gratings, panels and wallpaper motifs
//   gapWidth  0 .. 0.5 joint width (grating: bar width) as a share of a cell
//   filter, wrap   as for plain textures (default Trilinear, Repeat)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform {

struct CameraRender;

inline constexpr int kMaxGeneratedSize = 1024;  // 16 MB of float pixels per picture

enum class SurfaceKind { Concrete, Plaster, Rust, Wood, Tiles, Dirt, Wallpaper, Blood, Metal, Grating, Planks };
const char* surfaceKindName(SurfaceKind k);  // "concrete", ...

struct TextureRecipe {
  SurfaceKind kind = SurfaceKind::Concrete;
  int size = 256;
  int seed = 1;
  float scale = 4;
  Color color{0.5f, 0.5f, 0.5f, 1.0f};
  Color accent{0.6f, 0.6f, 0.6f, 1.0f};
  Color gap{0.1f, 0.1f, 0.1f, 1.0f};
  float relief = 1;
  float grime = 0.4f;
  int rows = 4, columns = 4;
  float gapWidth = 0.06f;
};

// The generator's defaults, then the description's values. False with `error` naming the
// field ("size: expected a whole number from 4 to 1024, got 5000") on a bad value, an
// unknown generator or an unknown field.
bool parseTextureRecipe(const nlohmann::json& desc, TextureRecipe& out, std::string& error);

// What a recipe makes: size x size pixels, row 0 first.
struct GeneratedSurface {
  int size = 0;
  std::vector<float> height;   // 0 (deep) .. 1 (raised)
  std::vector<Color> albedo;
  std::vector<Color> normal;   // tangent space as n * 0.5 + 0.5; alpha = height
};

// Runs the recipe (no cache).
GeneratedSurface generateSurface(const TextureRecipe& recipe);
// The same, shared: each distinct recipe is generated once per run, however many textures
// and materials name it. Safe from any thread.
std::shared_ptr<const GeneratedSurface> cachedSurface(const TextureRecipe& recipe);
// How many times generateSurface has run in this process (the cache's misses, plus direct calls).
uint64_t surfaceGenerationCount();
// Empties the cache (tests, benchmarks).
void clearSurfaceCache();

// Normals of a height field (w x h, row 0 first) by central differences, wrapping at the
// edges: +x follows the columns (u), +y the rows (v), z leaves the surface.
// n = normalize(-strength * dh/dx, -strength * dh/dy, 1), with the differences per pixel.
std::vector<Vec3> normalsFromHeight(const std::vector<float>& height, int w, int h, float strength);

// The texture loader's part for recipes with a "generator": the albedo picture, named
// `name`, carrying its normal map (named `name` + ".normal").
std::shared_ptr<Texture2D> makeGeneratedTexture(const std::string& name, const nlohmann::json& desc, std::string& error);

// ---- what a render sampled, for tests and tools without a GPU ----
struct TextureUse {
  std::string object;    // the drawn object's name
  std::string material;  // the material's name
  std::string property;  // "_MainTex", "_NormalMap", ...
  std::string texture;   // the texture's name
  int width = 0, height = 0;
  uint64_t hash = 0;     // Texture2D::contentHash; 0 for other kinds
};
// Every texture property of every draw of `render`, in drawing order.
std::vector<TextureUse> texturesDrawn(const CameraRender& render);

}  // namespace platform
