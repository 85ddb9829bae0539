#pragma once
// The decisions the OpenGL back end makes before it touches the GPU, kept free of GL so
// they can be checked without a display: how a material blends and lights, the order in
// which an image's recorded operations are replayed, how particles are ordered and how a
// line becomes a camera-facing ribbon.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/device/screen_space.h"
#include "platform/render/frame_record.h"

namespace platform::detail {

// ---- materials ---------------------------------------------------------------------------

enum class BlendMode {
  Opaque,      // depth written, no blending
  Cutout,      // opaque, pixels below the cut-off alpha discarded
  AlphaBlend,  // over what is there, by alpha; no depth write
  Additive,    // added to what is there (glows, sparks); no depth write
};

// How one draw looks through its material, as far as the built-in program can show it.
struct SurfaceLook {
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;            // lit by the scene's lights, else full bright
  Color color{1.0f};          // multiplies the texture and vertex colours
  std::shared_ptr<Texture> texture;  // the main texture; empty: white
  Vec2 uvScale{1.0f}, uvOffset{0.0f};
  float cutoff = 0.0f;        // Cutout: alpha below this is discarded
  float emission = 0.0f;      // 0..1 of the surface colour shown regardless of light
};

// From the material snapshot and the draw's pass. The blend follows the shader name
// ("Additive" or "Glow" add; "Cutout" cuts; "Transparent" blends by alpha) and the pass (the
// cut-out pass cuts, the blended and overlay passes blend by alpha). Unlit: shaders named
// "Unlit", "Sprite", "Text", "Hidden" or "Skybox". The colour is "_Color", else twice
// "_TintColor" (its neutral value is grey), else white. An invalid snapshot gives a lit
// white opaque surface.
SurfaceLook surfaceLook(const MaterialSnapshot& material, DrawPass pass);

// ---- replaying an image ------------------------------------------------------------------

// One step of drawing an image (the screen or a render texture) from its recorded
// operations.
struct ImageStep {
  enum class Kind { Clear, Scene, Blit, Quads };
  Kind kind = Kind::Clear;
  Rect area;                    // pixels, bottom-left origin: what a clear covers, where a scene draws
  bool clearColor = true;       // Clear
  bool clearDepth = true;       // Clear
  Color color{0.0f};            // Clear
  size_t sceneIndex = 0;        // Scene: index into the frame's camera renders
  ImageOp::Parts parts = ImageOp::Parts::All;  // Scene: the world, the screen elements or both
  const ImageOp* op = nullptr;  // Blit, Quads
};

// The steps for an image of width x height holding `ops`. `targetName` is "" for the screen.
// A camera's clear and scene cover its pixel rect when the image is that camera's own target
// (a temporary of a render-image chain is covered whole). The recorded history starts at the
// last clear, and a camera's clear restarts it even when the camera covers only part of the
// screen; the screen's steps then begin with the earlier screen cameras of this frame
// (`frames`) redrawn plainly, so what they showed outside that part is not lost. With
// `frame` >= 0, scenes recorded in other frames are left out (their records are gone).
std::vector<ImageStep> planImage(const std::vector<ImageOp>& ops, const std::vector<CameraRender>& frames, int width,
                                 int height, const std::string& targetName, int64_t frame = -1);
// Whether `ops` hold a scene recorded in a frame other than `frame`.
bool holdsOlderScene(const std::vector<ImageOp>& ops, int64_t frame);

// ---- particles and lines -----------------------------------------------------------------

// Indices of `positions`, farthest from `eye` first (ties keep their order).
std::vector<int> backToFront(const std::vector<Vec3>& positions, Vec3 eye);

struct RibbonVertex {
  Vec3 position{0.0f};
  Vec2 uv{0.0f};  // u: 0 at the first point .. 1 at the last, by length; v: 0 and 1 across
  float along = 0;  // 0..1 by length, for colour and width
};

// A camera-facing strip through `points`: two vertices per point, `width` lerping from
// `startWidth` to `endWidth` by length, the strip's plane turned towards `eye`. Returned as
// triangles (six vertices per segment). Fewer than two points, or all in one place, give
// nothing.
std::vector<RibbonVertex> buildRibbon(const std::vector<Vec3>& points, float startWidth, float endWidth, Vec3 eye);

}  // namespace platform::detail
