/*
 * Turns a JSON recipe into tiling albedo, height and normal pictures, and lists the textures that
 * a render's draws used. A recipe is checked against a table of generators, each pairing a point
 * function with default settings, and then serves as the key to a mutex-guarded cache of finished
 * surfaces. On a miss, the point function gives height, tone and gap for each pixel, shared steps
 * add colour and grime, and the normals are derived last because they need the whole height field.
 * Seamless edges rest on whole-number frequencies and wrapped indices throughout, so a new pattern
 * must keep to both.
 */
#include "platform/render/texture_gen.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/render/frame_record.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {

using Json = nlohmann::json;

constexpr float kTau = 6.28318530718f;

// Smoothstep: 0 at or below e0, 1 at or above e1, with a zero slope at both ends. The edges must
// differ, since their difference is the divisor.
float smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
float frac(float x) { return x - std::floor(x); }
float saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }

// A well-mixed number in [0, 1) for integer coordinates (per tile, per plank, per pixel).
float hash01(int a, int b, int seed) {
  // The casts to unsigned make overflow wrap in a defined way, so negative coordinates hash as
  // well. Changing any constant here changes the pixels of existing recipes.
  uint32_t h = uint32_t(a) * 0x8da6b343u ^ uint32_t(b) * 0xd8163841u ^ uint32_t(seed) * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  // Just 24 bits are kept because a float holds them exactly. The largest result is 16777215 /
  // 16777216, so rounding cannot lift it to 1.
  return float(h & 0xFFFFFFu) / float(0x1000000);
}

// The plain remainder keeps the sign of i, so n is added before the second one: for n = 4, -1
// gives -1, then 3. n must be above zero.
int wrapIndex(int i, int n) { return ((i % n) + n) % n; }

// Tileable noise over the picture (u, v in 0..1): the lattice has a whole number of cells
// across, and the noise wraps at that count, so the right edge meets the left one.
struct Noise {
  // Low eight bits of the recipe's seed, the range stb_perlin takes as a seed.
  int seed8 = 0;
  // Start depth in the noise volume, taken from the seed's higher bits. Seeds 1 and 257 share
  // seed8 but sample different depths, so they still differ.
  float z0 = 0;

  // Rounds to a whole cell count, so a request for 1.5 cells uses 2 and one for 0.5 uses 1.
  // Without this the wrap would not land on the picture's edge.
  static int cells(float f) { return std::clamp(int(std::lround(f)), 1, 256); }
  float at(float u, float v, float fx, float fy, int layer) const {
    int wx = cells(fx), wy = cells(fy);
    // Each layer is a slice at another z, which keeps features such as pits and stains from
    // following the same shapes. The 0 leaves z without a short wrap; u and v wrap at their own
    // counts.
    return stb_perlin_noise3_wrap_nonpow2(u * float(wx), v * float(wy), z0 + float(layer) * 3.71f, wx, wy, 0,
                                          static_cast<unsigned char>(seed8));
  }
  // Octaves doubling from `f` (stopping where the lattice would pass 256 cells); about -1..1.
  float fbm(float u, float v, float f, int octaves, int layer) const {
    // norm adds up the weights really used, so stopping early does not make the result fainter.
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
      float fo = f * float(1 << o);
      // If even the first octave is too fine, nothing is added and the result is 0. Rust at scale
      // 64 asks for 512 cells for its flakes and so gets none.
      if (fo > 256.0f) break;
      // Octaves step 13 layers apart. Patterns pick their own layer numbers with gaps between them
      // to limit overlap with these.
      sum += amp * at(u, v, fo, fo, layer + o * 13);
      norm += amp;
      amp *= 0.5f;
    }
    return norm > 0 ? 1.6f * sum / norm : 0.0f;
  }
  // 1 on thin lines where the noise crosses zero (cracks, scratches), 0 elsewhere.
  float lines(float u, float v, float f, float sharpness, int layer) const {
    // |fbm| below `sharpness` is what draws the line, so a smaller value makes thinner lines. With
    // 0.04, a noise value of 0.02 gives r = 0.98 and a result of 0.5.
    float r = 1.0f - std::abs(fbm(u, v, f, 3, layer));
    return smooth(1.0f - sharpness, 1.0f, r);
  }
};

// What a generator says about one point: its height, its tone between `color` and
// `accent`, and how much of `gap` shows there. The shared steps (grime, grain, the normal
// map) come after, the same for every generator.
struct Texel {
  float height = 0.5f;
  float tone = 0.0f;
  float gap = 0.0f;
};

// Holds the recipe by reference, so the recipe must outlive the context and any thread using it.
struct Ctx {
  const TextureRecipe& r;
  Noise n;
  float s;  // scale, as a whole number
};

// 1 inside a joint of width `w` (share of a cell) around the cell's edges, 0 on the face.
float joint(float local, float w) {
  // With w = 0.06 the joint is full up to 0.03 from the edge and fades out at 0.05. Each cell
  // draws half of the joint, and its neighbour draws the other half.
  float d = std::min(local, 1.0f - local);
  return 1.0f - smooth(w * 0.5f, w * 0.5f + 0.02f, d);
}

// A cell grid of rows x columns; odd rows shifted by `stagger` of a cell.
struct Cell {
  int col = 0, row = 0;
  float lu = 0, lv = 0;
};
// Splits a point into a wrapped cell index and a position inside that cell. With 4 columns and no
// stagger, u = 0.3 gives 1.2: column 1, local position 0.2.
Cell cellAt(const TextureRecipe& r, float u, float v, float stagger) {
  Cell c;
  float fv = v * float(r.rows);
  c.row = wrapIndex(int(std::floor(fv)), r.rows);
  c.lv = frac(fv);
  float fu = u * float(r.columns) + stagger * float(c.row);
  c.col = wrapIndex(int(std::floor(fu)), r.columns);
  c.lu = frac(fu);
  return c;
}

// Broad noise drives both height and tone, so raised areas lean towards the accent. Pits appear
// where a finer layer passes 0.42, and they lower the height while showing the gap colour.
Texel concrete(const Ctx& c, float u, float v) {
  float t = c.n.fbm(u, v, c.s, 5, 0);
  float fine = c.n.at(u, v, c.s * 8, c.s * 8, 20);
  float pits = smooth(0.42f, 0.58f, c.n.at(u, v, c.s * 12, c.s * 12, 30));
  return {0.55f + 0.2f * t + 0.08f * fine - 0.45f * pits, 0.5f + 0.6f * t, 0.85f * pits};
}

Texel plaster(const Ctx& c, float u, float v) {
  float t = c.n.fbm(u, v, c.s, 4, 0);
  // A broad mask confines cracks to some areas; without it they would spread evenly over the whole
  // wall.
  float where = smooth(0.2f, 0.5f, c.n.fbm(u, v, std::max(1.0f, c.s * 0.5f), 2, 50));
  float crack = c.n.lines(u, v, c.s * 2, 0.025f, 40) * where;
  float fine = c.n.at(u, v, c.s * 10, c.s * 10, 20);
  return {0.6f + 0.1f * t + 0.05f * fine - 0.4f * crack, 0.5f + 0.5f * t, 0.7f * crack};
}

Texel rust(const Ctx& c, float u, float v) {
  float t = c.n.fbm(u, v, c.s, 5, 0);
  // The finer noise roughens the patch outline. Flakes and pits below are multiplied by the patch,
  // so bare metal stays smooth.
  float patch = smooth(-0.1f, 0.2f, t + 0.3f * c.n.at(u, v, c.s * 6, c.s * 6, 60));
  float flakes = std::abs(c.n.fbm(u, v, c.s * 8, 3, 65));
  float pits = smooth(0.45f, 0.6f, c.n.at(u, v, c.s * 16, c.s * 16, 70)) * patch;
  return {0.4f + 0.3f * patch + 0.25f * flakes * patch - 0.3f * pits, patch, 0.75f * pits};
}

// Rings across v (rows of them), bent by noise, with fine grain running along u.
float woodTone(const Ctx& c, float u, float v, float rings, int layer, float& grain) {
  float warp = c.n.fbm(u, v, c.s, 3, layer);
  // `rings` must be a whole number, so that the sine completes full turns over v and meets itself
  // at the edge. The warp bends the rings by shifting the phase, 1.5 turns per unit of noise.
  float ring = 0.5f + 0.5f * std::sin(kTau * (v * rings + 1.5f * warp));
  // Two cells along u against many along v stretch the noise into fibres. The value is handed back
  // signed, for the caller to use as relief.
  grain = c.n.at(u, v, 2, c.s * 24, layer + 10);
  return saturate(0.6f * ring + 0.4f * (0.5f + grain));
}

Texel wood(const Ctx& c, float u, float v) {
  float grain = 0;
  float tone = woodTone(c, u, v, float(c.r.rows), 0, grain);
  // Half as many cells across u as across v makes knots longer in the grain's direction.
  float knot = smooth(0.55f, 0.7f, c.n.at(u, v, c.s * 0.5f, c.s, 20));
  return {0.5f + 0.12f * tone + 0.2f * grain - 0.2f * knot, tone, 0.6f * knot};
}

Texel planks(const Ctx& c, float u, float v) {
  // The row and its local v are what count here; the column is worked out again below with the
  // row's shift.
  Cell cell = cellAt(c.r, u, v, 0.0f);
  // Each row's ends fall somewhere else, so the joints do not line up across the floor.
  float shift = hash01(cell.row, 17, c.r.seed);
  // The shift moves the row by a share of the full width. As u spans a whole number of columns,
  // the row still meets itself at the edge after wrapping.
  float fu = u * float(c.r.columns) + shift * float(c.r.columns);
  int col = wrapIndex(int(std::floor(fu)), c.r.columns);
  float lu = frac(fu);
  float seam = std::max(joint(cell.lv, c.r.gapWidth), joint(lu, c.r.gapWidth * 0.5f));
  float grain = 0;
  // The noise layer depends on the row, so grain does not run on from one plank to the next. Two
  // rings per row keeps the ring count whole.
  float tone = woodTone(c, u, v, float(c.r.rows) * 2.0f, int(cell.row) * 3, grain);
  // One number per plank, making up 35% of its tone so that neighbouring boards differ.
  float own = hash01(cell.row, col, c.r.seed);
  float edge = smooth(0.0f, 0.08f, std::min(cell.lv, 1.0f - cell.lv));
  return {0.35f + 0.45f * edge + 0.12f * grain - 0.4f * seam, saturate(0.35f * own + 0.65f * tone), seam};
}

Texel tiles(const Ctx& c, float u, float v) {
  Cell cell = cellAt(c.r, u, v, 0.0f);
  // Distance to the nearest of the four edges, at most 0.5. Grout and bevel both use it, so they
  // follow the same outline.
  float d = std::min({cell.lu, 1.0f - cell.lu, cell.lv, 1.0f - cell.lv});
  float grout = joint(d, c.r.gapWidth);
  float bevel = smooth(c.r.gapWidth * 0.5f, c.r.gapWidth * 0.5f + 0.08f, d);
  float own = hash01(cell.col, cell.row, c.r.seed);
  // About one tile in five is cracked.
  float cracked = hash01(cell.row, cell.col + 101, c.r.seed) < 0.2f ? 1.0f : 0.0f;
  // The bevel factor fades a crack out before it reaches the grout. The noise itself runs across
  // tiles, but uncracked ones hide it.
  float crack = cracked * c.n.lines(u, v, c.s, 0.04f, 40) * bevel;
  float stain = c.n.fbm(u, v, c.s, 3, 10);
  // The tile's own number moves its tone between 0.3 and 0.7 before stains are added.
  return {0.15f + 0.75f * bevel - 0.35f * crack, saturate(0.5f + 0.4f * (own - 0.5f) + 0.3f * stain),
          std::max(grout, 0.8f * crack)};
}

Texel dirt(const Ctx& c, float u, float v) {
  float t = c.n.fbm(u, v, c.s, 6, 0);
  float stones = smooth(0.25f, 0.45f, c.n.at(u, v, c.s * 6, c.s * 6, 10));
  float wet = smooth(0.1f, 0.4f, c.n.fbm(u, v, std::max(1.0f, c.s * 0.5f), 3, 20));
  // Stones stand out of the wet patches, so the gap colour is masked off where they lie.
  return {0.4f + 0.25f * t + 0.35f * stones, saturate(0.4f + 0.5f * t + 0.6f * stones), 0.6f * wet * (1.0f - stones)};
}

Texel wallpaper(const Ctx& c, float u, float v) {
  float x = u * float(c.r.columns), y = v * float(c.r.rows);
  float lu = frac(x) - 0.5f, lv = frac(y) - 0.5f;
  // A repeating flower: a rounded star in each cell, thin stripes between the columns.
  float angle = std::atan2(lv, lu);
  // The 1.4 weight makes the flower shorter along v than along u.
  float radius = std::sqrt(lu * lu + lv * lv * 1.4f);
  // The sine moves the outline in and out six times per turn, giving six petals. Six is a whole
  // number, so there is no break where the angle jumps from pi to -pi.
  float flower = 1.0f - smooth(0.2f, 0.24f, radius + 0.06f * std::sin(6.0f * angle));
  // Local u is centred on the cell, so values near 0.5 in size lie at the column borders.
  float stripe = smooth(0.45f, 0.47f, std::abs(lu));
  float peel = smooth(0.45f, 0.55f, c.n.fbm(u, v, c.s, 4, 0));
  // Same noise as the peel but with a lower threshold, leaving a raised rim around each hole. At
  // 0.45 the first term is 1 and the peel is 0, so the curl is full.
  float curl = smooth(0.35f, 0.45f, c.n.fbm(u, v, c.s, 4, 0)) - peel;
  return {0.55f + 0.1f * flower + 0.35f * curl - 0.3f * peel, std::max(flower, 0.6f * stripe), peel};
}

Texel blood(const Ctx& c, float u, float v) {
  float splat = c.n.fbm(u, v, c.s, 5, 0);
  float pool = smooth(-0.05f, 0.15f, splat);
  // Runs along v, the way it ran down the wall.
  float drip = smooth(0.3f, 0.5f, c.n.at(u, v, float(c.r.columns) * 4.0f, 1, 10)) * smooth(-0.4f, 0.2f, splat);
  float wet = std::max(pool, drip);
  float dry = smooth(0.15f, 0.4f, c.n.at(u, v, c.s * 3, c.s * 3, 20));
  // Fresh blood moves the tone towards the accent, while dried blood gives that up and shows the
  // gap colour instead.
  return {0.35f + 0.3f * wet + 0.15f * dry * wet, wet * (1.0f - dry), 0.7f * dry * wet};
}

Texel metal(const Ctx& c, float u, float v) {
  // Both layers are much finer along v than along u, which gives brush strokes running along u.
  // The second one reaches the 256-cell cap at scale 4.
  float brushed = 0.5f * c.n.at(u, v, 2, c.s * 32, 0) + 0.5f * c.n.at(u, v, 4, c.s * 64, 1);
  float scratch = c.n.lines(u, v, c.s * 2, 0.02f, 10);
  Cell cell = cellAt(c.r, u, v, 0.0f);
  float seam = std::max(joint(cell.lu, c.r.gapWidth * 0.3f), joint(cell.lv, c.r.gapWidth * 0.3f));
  // A rivet near each panel corner.
  float du = std::min(cell.lu, 1.0f - cell.lu) - 0.06f, dv = std::min(cell.lv, 1.0f - cell.lv) - 0.06f;
  // Folding each axis to its nearer edge lets one distance test draw all four rivets. They sit
  // 0.06 of a cell in from both edges.
  float rivet = 1.0f - smooth(0.012f, 0.02f, std::sqrt(du * du + dv * dv));
  return {0.6f + 0.06f * brushed - 0.5f * seam + 0.35f * rivet - 0.1f * scratch,
          saturate(0.5f + 0.5f * brushed + 0.4f * scratch), 0.9f * seam};
}

Texel grating(const Ctx& c, float u, float v) {
  Cell cell = cellAt(c.r, u, v, 0.0f);
  // Bars are centred on the cell borders, so each cell draws half the width of its bars and the
  // hole lies in the middle.
  float w = c.r.gapWidth * 0.5f;
  float du = std::min(cell.lu, 1.0f - cell.lu), dv = std::min(cell.lv, 1.0f - cell.lv);
  float barU = 1.0f - smooth(w, w + 0.03f, du), barV = 1.0f - smooth(w, w + 0.03f, dv);
  float bar = std::max(barU, barV);
  // Bars are rounded on top.
  float round = std::max(barU * std::cos(std::min(du / std::max(w, 1e-3f), 1.0f) * 1.3f),
                         barV * std::cos(std::min(dv / std::max(w, 1e-3f), 1.0f) * 1.3f));
  float rusty = smooth(-0.1f, 0.3f, c.n.fbm(u, v, c.s, 4, 0));
  // The gap is the exact opposite of the bar, so holes take the full gap colour and sit near
  // height 0.05.
  return {0.05f + 0.6f * bar + 0.3f * round, rusty, 1.0f - bar};
}

// One row of the generator table. The point function and its defaults sit together, so adding a
// generator means adding an enum value, a function and a row.
struct KindEntry {
  SurfaceKind kind;
  const char* name;
  Texel (*pattern)(const Ctx&, float, float);
  TextureRecipe defaults;  // colours, scale, relief, grime, cells
};

// Size and seed keep the values set in TextureRecipe. The kind stored here is what parsed recipes
// carry on, as the parser does not set it separately.
TextureRecipe defaults(SurfaceKind k, float scale, Color color, Color accent, Color gap, float relief, float grime,
                       int rows = 4, int columns = 4, float gapWidth = 0.06f) {
  TextureRecipe r;
  r.kind = k;
  r.scale = scale;
  r.color = color;
  r.accent = accent;
  r.gap = gap;
  r.relief = relief;
  r.grime = grime;
  r.rows = rows;
  r.columns = columns;
  r.gapWidth = gapWidth;
  return r;
}

const std::vector<KindEntry>& kinds() {
  using K = SurfaceKind;
  // Built once on first use and constant afterwards, so pointers to its entries stay valid. Its
  // order is also the order of names in error messages.
  static const std::vector<KindEntry> table = {
      {K::Concrete, "concrete", concrete,
       defaults(K::Concrete, 4, {0.36f, 0.36f, 0.35f, 1}, {0.44f, 0.43f, 0.41f, 1}, {0.12f, 0.12f, 0.12f, 1}, 1.0f, 0.5f)},
      {K::Plaster, "plaster", plaster,
       defaults(K::Plaster, 3, {0.55f, 0.53f, 0.48f, 1}, {0.62f, 0.6f, 0.55f, 1}, {0.2f, 0.18f, 0.16f, 1}, 1.5f, 0.6f)},
      {K::Rust, "rust", rust,
       defaults(K::Rust, 4, {0.32f, 0.32f, 0.33f, 1}, {0.45f, 0.2f, 0.08f, 1}, {0.12f, 0.06f, 0.03f, 1}, 1.4f, 0.4f)},
      {K::Wood, "wood", wood,
       defaults(K::Wood, 2, {0.32f, 0.2f, 0.1f, 1}, {0.48f, 0.32f, 0.17f, 1}, {0.14f, 0.08f, 0.04f, 1}, 0.8f, 0.3f, 6)},
      {K::Tiles, "tiles", tiles,
       defaults(K::Tiles, 4, {0.6f, 0.62f, 0.6f, 1}, {0.7f, 0.72f, 0.68f, 1}, {0.25f, 0.24f, 0.2f, 1}, 1.2f, 0.5f, 8, 8)},
      {K::Dirt, "dirt", dirt,
       defaults(K::Dirt, 4, {0.22f, 0.17f, 0.12f, 1}, {0.34f, 0.29f, 0.22f, 1}, {0.1f, 0.07f, 0.05f, 1}, 1.5f, 0.3f)},
      {K::Wallpaper, "wallpaper", wallpaper,
       defaults(K::Wallpaper, 3, {0.42f, 0.35f, 0.27f, 1}, {0.52f, 0.45f, 0.3f, 1}, {0.5f, 0.48f, 0.43f, 1}, 0.6f, 0.7f, 6,
                4)},
      {K::Blood, "blood", blood,
       defaults(K::Blood, 3, {0.25f, 0.05f, 0.04f, 1}, {0.45f, 0.02f, 0.02f, 1}, {0.08f, 0.01f, 0.01f, 1}, 0.7f, 0.2f)},
      {K::Metal, "metal", metal,
       defaults(K::Metal, 2, {0.36f, 0.37f, 0.39f, 1}, {0.5f, 0.51f, 0.53f, 1}, {0.1f, 0.1f, 0.11f, 1}, 1.0f, 0.35f, 2,
                2)},
      {K::Grating, "grating", grating,
       defaults(K::Grating, 3, {0.3f, 0.31f, 0.32f, 1}, {0.38f, 0.22f, 0.12f, 1}, {0.02f, 0.02f, 0.02f, 1}, 2.0f, 0.3f, 8,
                8, 0.22f)},
      {K::Planks, "planks", planks,
       defaults(K::Planks, 2, {0.3f, 0.19f, 0.1f, 1}, {0.45f, 0.3f, 0.16f, 1}, {0.05f, 0.03f, 0.02f, 1}, 1.0f, 0.4f, 4, 1,
                0.04f)},
  };
  return table;
}

const KindEntry* findKind(SurfaceKind k) {
  for (const KindEntry& e : kinds())
    if (e.kind == k) return &e;
  return nullptr;
}

// ---- reading a recipe -------------------------------------------------------------------

std::string numberText(double v) {
  Json j = v;
  // Shows whole values without a decimal part, so a limit reads "1024" and not "1024.0". The size
  // test keeps the cast within int64_t.
  if (v == std::floor(v) && std::abs(v) < 1e15) j = int64_t(v);
  return j.dump();
}

// A missing field counts as success and leaves `out` alone, which is how the generator's default
// survives. Both limits are allowed values.
bool readNumber(const Json& desc, const char* field, double lo, double hi, bool whole, double& out, std::string& error) {
  if (!desc.contains(field)) return true;
  const Json& j = desc[field];
  std::string want = std::string(whole ? "a whole number" : "a number") + " from " + numberText(lo) + " to " + numberText(hi);
  // The whole-number test looks at the JSON type, so 8.0 is refused for "rows" although its value
  // is whole.
  if (!j.is_number() || (whole && !j.is_number_integer())) {
    error = std::string(field) + ": expected " + want + ", got " + j.dump();
    return false;
  }
  double v = j.get<double>();
  // NaN compares false with both limits, so it needs the separate finite test.
  if (!std::isfinite(v) || v < lo || v > hi) {
    error = std::string(field) + ": expected " + want + ", got " + j.dump();
    return false;
  }
  out = v;
  return true;
}

bool readColour(const Json& desc, const char* field, Color& out, std::string& error) {
  if (!desc.contains(field)) return true;
  const Json& j = desc[field];
  bool ok = j.is_array() && (j.size() == 3 || j.size() == 4);
  // Alpha starts at 1, so three numbers give an opaque colour. `out` is written after every
  // component has passed.
  float v[4] = {0, 0, 0, 1};
  for (size_t i = 0; ok && i < j.size(); ++i) {
    ok = j[i].is_number() && j[i].get<double>() >= 0.0 && j[i].get<double>() <= 1.0;
    if (ok) v[i] = j[i].get<float>();
  }
  if (!ok) {
    error = std::string(field) + ": expected 3 or 4 numbers from 0 to 1, got " + j.dump();
    return false;
  }
  out = Color(v[0], v[1], v[2], v[3]);
  return true;
}

// Every recipe field that affects pixels must be in this key. A new field left out would make two
// different recipes share one cached picture.
std::string recipeKey(const TextureRecipe& r) {
  Json j = {surfaceKindName(r.kind), r.size, r.seed, r.scale, r.relief, r.grime, r.rows, r.columns, r.gapWidth};
  for (const Color& c : {r.color, r.accent, r.gap})
    for (int k = 0; k < 4; ++k) j.push_back(c[k]);
  return j.dump();
}

// Atomic because surfaces can also be generated directly, outside the cache's lock.
std::atomic<uint64_t> gGenerations{0};
std::mutex gCacheMutex;
// Callers must hold gCacheMutex for as long as they use the returned map.
std::unordered_map<std::string, std::shared_ptr<const GeneratedSurface>>& cache() {
  static std::unordered_map<std::string, std::shared_ptr<const GeneratedSurface>> c;
  return c;
}

}  // namespace

const char* surfaceKindName(SurfaceKind k) {
  const KindEntry* e = findKind(k);
  return e ? e->name : "?";
}

// Works on a copy of the defaults and assigns `out` as the last step, so a refused description
// leaves the caller's recipe as it was.
bool parseTextureRecipe(const Json& desc, TextureRecipe& out, std::string& error) {
  if (!desc.is_object()) {
    error = "expected an object";
    return false;
  }
  if (!desc.contains("generator") || !desc["generator"].is_string()) {
    error = "generator: expected one of the generator names";
    for (const KindEntry& e : kinds()) error += std::string(&e == &kinds().front() ? " (" : ", ") + e.name;
    error += ")";
    return false;
  }
  const std::string name = desc["generator"].get<std::string>();
  const KindEntry* kind = nullptr;
  for (const KindEntry& e : kinds())
    if (name == e.name) kind = &e;
  if (!kind) {
    error = "generator: unknown generator \"" + name + "\" (";
    for (const KindEntry& e : kinds()) error += std::string(&e == &kinds().front() ? "" : ", ") + e.name;
    error += ")";
    return false;
  }
  // "filter" and "wrap" are accepted here but not read, so their values go unchecked by this
  // function. A new recipe field must be added to this list or it will be refused.
  static const char* const kKnown[] = {"generator", "size",     "seed", "scale",   "color", "accent", "gap",
                                       "relief",    "grime",    "rows", "columns", "gapWidth", "filter", "wrap"};
  for (auto it = desc.begin(); it != desc.end(); ++it)
    if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) == std::end(kKnown)) {
      error = "unknown field \"" + it.key() + "\" for a generated texture";
      return false;
    }

  TextureRecipe r = kind->defaults;
  // All numbers pass through double, which holds every allowed seed exactly. The chain below stops
  // at the first bad field, so `error` names that one.
  double size = r.size, seed = r.seed, scale = r.scale, relief = r.relief, grime = r.grime, rows = r.rows,
         columns = r.columns, gapWidth = r.gapWidth;
  if (!readNumber(desc, "size", 4, kMaxGeneratedSize, true, size, error) ||
      !readNumber(desc, "seed", 0, 2147483647.0, true, seed, error) ||
      !readNumber(desc, "scale", 1, 64, false, scale, error) || !readNumber(desc, "relief", 0, 8, false, relief, error) ||
      !readNumber(desc, "grime", 0, 1, false, grime, error) || !readNumber(desc, "rows", 1, 64, true, rows, error) ||
      !readNumber(desc, "columns", 1, 64, true, columns, error) ||
      !readNumber(desc, "gapWidth", 0, 0.5, false, gapWidth, error) || !readColour(desc, "color", r.color, error) ||
      !readColour(desc, "accent", r.accent, error) || !readColour(desc, "gap", r.gap, error))
    return false;
  r.size = int(size);
  r.seed = int(seed);
  // Rounded before the recipe becomes a cache key, so scales 3.8 and 4 share one surface.
  r.scale = float(std::round(scale));
  r.relief = float(relief);
  r.grime = float(grime);
  r.rows = int(rows);
  r.columns = int(columns);
  r.gapWidth = float(gapWidth);
  out = r;
  return true;
}

std::vector<Vec3> normalsFromHeight(const std::vector<float>& height, int w, int h, float strength) {
  std::vector<Vec3> out(size_t(w) * size_t(h), Vec3(0, 0, 1));
  // A height count that does not match the dimensions gives flat normals instead of reading out of
  // range.
  if (w <= 0 || h <= 0 || height.size() != out.size()) return out;
  auto at = [&](int x, int y) { return height[size_t(wrapIndex(y, h)) * size_t(w) + size_t(wrapIndex(x, w))]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Half the difference between the two neighbours is the slope per pixel. Neighbours of 0.4
      // and 0.6 give dx = 0.1, which at strength 8 tilts the normal to about (-0.62, 0, 0.78).
      float dx = (at(x + 1, y) - at(x - 1, y)) * 0.5f, dy = (at(x, y + 1) - at(x, y - 1)) * 0.5f;
      out[size_t(y) * size_t(w) + size_t(x)] = glm::normalize(Vec3(-strength * dx, -strength * dy, 1.0f));
    }
  return out;
}

GeneratedSurface generateSurface(const TextureRecipe& recipe) {
  ++gGenerations;
  const KindEntry* kind = findKind(recipe.kind);
  const int n = std::clamp(recipe.size, 1, kMaxGeneratedSize);
  GeneratedSurface out;
  out.size = n;
  out.height.resize(size_t(n) * size_t(n));
  out.albedo.resize(out.height.size());
  // The 0.5 keeps the first layer's z off a whole number, where gradient noise fades to zero at
  // the lattice corners. The scale is rounded again for recipes that did not come through the
  // parser.
  Ctx c{recipe, Noise{recipe.seed & 255, float(recipe.seed >> 8) * 0.37f + 0.5f}, std::max(1.0f, std::round(recipe.scale))};
  // Grime is broad: worked out on a grid a quarter of the size and blended between.
  const float grimeCells = std::max(1.0f, std::round(c.s * 0.5f));
  const int g = std::max(1, n / 4);
  std::vector<float> grimeGrid(size_t(g) * size_t(g));
  for (int y = 0; y < g; ++y)
    for (int x = 0; x < g; ++x)
      grimeGrid[size_t(y) * size_t(g) + size_t(x)] =
          smooth(-0.2f, 0.5f, c.n.fbm((float(x) + 0.5f) / float(g), (float(y) + 0.5f) / float(g), grimeCells, 4, 90));
  auto grimeAt = [&](float u, float v) {
    // Grid values were sampled at cell centres, hence the half-cell shift back. Near u = 0 this
    // gives x0 = -1, which wraps to the last column and keeps the blend seamless.
    float gx = u * float(g) - 0.5f, gy = v * float(g) - 0.5f;
    int x0 = int(std::floor(gx)), y0 = int(std::floor(gy));
    float fx = gx - float(x0), fy = gy - float(y0);
    auto at = [&](int x, int y) { return grimeGrid[size_t(wrapIndex(y, g)) * size_t(g) + size_t(wrapIndex(x, g))]; };
    return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), fx), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
  };
  auto rows = [&](int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
      // A kind without a table entry gives a flat, plain surface instead of a failure.
      Texel t = kind ? kind->pattern(c, u, v) : Texel{};
      // Tone is mixed first and the gap laid over it, so a gap of 1 hides both main colours.
      Color albedo = glm::mix(recipe.color, recipe.accent, saturate(t.tone));
      albedo = glm::mix(albedo, recipe.gap, saturate(t.gap));
      // Grime over everything, and a little grain per pixel so no surface is flat colour.
      float grime = recipe.grime * grimeAt(u, v) * 0.55f;
      float grain = (hash01(x, y, recipe.seed) - 0.5f) * 0.06f;
      float shade = std::max(0.0f, (1.0f - grime) * (1.0f + grain));
      const size_t i = size_t(y) * size_t(n) + size_t(x);
      // Shading applies to the colour channels alone; alpha comes through from the recipe's
      // colours.
      out.albedo[i] = Color(glm::clamp(Vec3(albedo) * shade, Vec3(0.0f), Vec3(1.0f)), albedo.a);
      // Patterns may overshoot 0..1, so the height is cut here, before the normals are taken from
      // it.
      out.height[i] = saturate(t.height);
    }
  };
  // Every pixel depends on its coordinates alone, so bands of rows go to a few threads and
  // the picture is the same however many there are.
  const int threads = n < 64 ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  std::vector<std::thread> workers;
  // Multiplying before dividing makes the bands meet without gaps or overlap: 66 rows on 4 threads
  // split at 16, 33 and 49. Each band writes its own pixels, so no lock is needed.
  for (int k = 1; k < threads; ++k) workers.emplace_back(rows, n * k / threads, n * (k + 1) / threads);
  rows(0, n / threads);
  // All bands must be finished before the normals, which read heights across band borders. The
  // threads also refer to local variables of this call.
  for (std::thread& w : workers) w.join();
  // Bumps keep their look at any size: the slope is measured against a 256-pixel picture.
  std::vector<Vec3> normals = normalsFromHeight(out.height, n, n, recipe.relief * 8.0f * float(n) / 256.0f);
  out.normal.resize(normals.size());
  // Maps components from -1..1 to 0..1, so a flat normal is stored as (0.5, 0.5, 1).
  for (size_t i = 0; i < normals.size(); ++i) out.normal[i] = Color(normals[i] * 0.5f + 0.5f, out.height[i]);
  return out;
}

std::shared_ptr<const GeneratedSurface> cachedSurface(const TextureRecipe& recipe) {
  const std::string key = recipeKey(recipe);
  // Held during generation as well, so two threads asking for the same recipe make it once.
  // Requests for other recipes wait meanwhile, and nothing inside generateSurface may call back
  // into the cache.
  std::lock_guard<std::mutex> lock(gCacheMutex);
  auto& c = cache();
  auto it = c.find(key);
  if (it != c.end()) return it->second;
  auto made = std::make_shared<const GeneratedSurface>(generateSurface(recipe));
  c.emplace(key, made);
  return made;
}

uint64_t surfaceGenerationCount() { return gGenerations.load(); }

// Surfaces already handed out stay alive through their shared pointers; later requests generate
// them again.
void clearSurfaceCache() {
  std::lock_guard<std::mutex> lock(gCacheMutex);
  cache().clear();
}

// Returns null with `error` set when the recipe is refused. Each call makes new texture objects,
// even when the pixels come from the cache.
std::shared_ptr<Texture2D> makeGeneratedTexture(const std::string& name, const Json& desc, std::string& error) {
  TextureRecipe recipe;
  if (!parseTextureRecipe(desc, recipe, error)) return nullptr;
  std::shared_ptr<const GeneratedSurface> s = cachedSurface(recipe);
  auto albedo = std::make_shared<Texture2D>(s->size, s->size);
  albedo->setPixels(s->albedo);
  albedo->setName(name);
  auto normal = std::make_shared<Texture2D>(s->size, s->size);
  normal->setPixels(s->normal);
  normal->setName(name + ".normal");
  albedo->normalMap = normal;
  return albedo;
}

// One entry per draw and texture property, so a texture used by two draws is listed twice.
std::vector<TextureUse> texturesDrawn(const CameraRender& render) {
  std::vector<TextureUse> out;
  for (const DrawRecord& d : render.draws) {
    if (!d.material.valid()) continue;
    for (const auto& [property, value] : d.material.properties->all()) {
      if (value.kind != ShaderPropertyKind::Texture || !value.texture) continue;
      TextureUse use;
      use.object = d.objectName;
      use.material = d.material.materialName;
      use.property = property;
      use.texture = value.texture->name();
      use.width = value.texture->width();
      use.height = value.texture->height();
      // The kind is tested before the cast because other texture kinds are not Texture2D objects;
      // for those the hash stays 0.
      if (value.texture->kind() == Texture::Kind::Texture2D)
        use.hash = static_cast<const Texture2D&>(*value.texture).contentHash();
      out.push_back(std::move(use));
    }
  }
  return out;
}

}  // namespace platform
