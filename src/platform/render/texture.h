#pragma once
// Textures: plain 2D pictures, cube maps and render textures (images cameras and
// full-screen passes draw into). The headless back end keeps a render texture's contents
// as the list of operations drawn into it since it was last cleared or overwritten, which
// is what tests inspect ("the bloom drew the source into a 480 x 270 image with pass 1").

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/scene/assets.h"

namespace platform {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };
enum class RenderTextureFormat { Default, ARGB32, RGB565, ARGBHalf, Depth };
const char* renderTextureFormatName(RenderTextureFormat f);
std::vector<std::pair<std::string, RenderTextureFormat>> enumValues(RenderTextureFormat*);  // by those names

class Texture : public Asset, public std::enable_shared_from_this<Texture> {
public:
  static constexpr const char* kAssetKind = "texture";
  enum class Kind { Texture2D, Cubemap, RenderTexture };

  virtual Kind kind() const = 0;
  int width() const { return width_; }    // pixels
  int height() const { return height_; }  // pixels
  Vec2 texelSize() const { return {width_ > 0 ? 1.0f / width_ : 0.0f, height_ > 0 ? 1.0f / height_ : 0.0f}; }
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

protected:
  Texture(int w, int h) : width_(w), height_(h) {}
  int width_;
  int height_;
};

// A 2D picture held as pixels, row 0 first (row 0 is v = 0, the bottom of the picture as
// a surface shows it).
class Texture2D : public Texture {
public:
  Texture2D(int width, int height, Color fill = Color(1.0f));
  static std::shared_ptr<Texture2D> solid(Color c, int width = 1, int height = 1, std::string name = {});
  Kind kind() const override { return Kind::Texture2D; }
  Color pixel(int x, int y) const;  // clamped to the edges
  void setPixel(int x, int y, Color c);
  const std::vector<Color>& pixels() const { return pixels_; }
  // Replaces every pixel at once; `pixels` must hold width x height colours (else ignored).
  void setPixels(std::vector<Color> pixels);

  // Bumped by every pixel write, so a GPU copy can tell it is stale without reading it all.
  uint64_t revision() const { return revision_; }
  // A fingerprint of the pixels (same pixels, same number), for tests and tools that check
  // what was drawn without a GPU. Computed on first use after a change.
  uint64_t contentHash() const;

  // The relief that belongs to this picture (a generated surface's normal map: tangent-space
  // normal in rgb as n * 0.5 + 0.5, the height it came from in alpha); empty for plain ones.
  // Materials given this picture as their main texture take it as "_NormalMap".
  std::shared_ptr<Texture2D> normalMap;

private:
  std::vector<Color> pixels_;
  uint64_t revision_ = 0;
  mutable uint64_t hash_ = 0;
  mutable uint64_t hashedRevision_ = ~uint64_t(0);
};

enum class CubeFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

class Cubemap : public Texture {
public:
  static constexpr const char* kAssetKind = "cubemap";
  Cubemap(int size, Color fill = Color(1.0f));
  Kind kind() const override { return Kind::Cubemap; }
  Color faceColor(CubeFace f) const { return faces_[static_cast<int>(f)]; }
  void setFaceColor(CubeFace f, Color c) { faces_[static_cast<int>(f)] = c; }

private:
  Color faces_[6];
};

// One vertex of an immediate quad: position (x, y in 0..1 under the orthographic set-up;
// z is passed through), texture coordinate and colour.
struct QuadVertex {
  Vec3 position{0.0f};
  Vec2 uv{0.0f};
  Color color{1.0f};
};

// One operation drawn into an image.
struct ImageOp {
  enum class Kind {
    Clear,  // colour and/or depth cleared
    Scene,  // a camera drew its scene (see Renderer::frames() for the draws)
    Blit,   // a full-image draw from `source` through `material`
    Quads,  // immediate quads through `material`
  };
  Kind kind = Kind::Clear;
  int64_t frame = 0;
  std::string camera;                    // Scene, and Clear done by a camera
  size_t sceneIndex = 0;                 // Scene: index into Renderer::frames()
  // Scene: what of the camera's render this op draws. A camera with image effects draws its
  // world into the chain's first image and its screen texts and pictures over the chain's
  // result, so that the effects never blur or split the words the player must read.
  enum class Parts { All, World, Overlays };
  Parts parts = Parts::All;
  Color clearColor{0.0f};                // Clear
  bool clearColorBuffer = true;          // Clear
  bool clearDepth = true;                // Clear
  std::weak_ptr<const Texture> source;   // Blit (empty: no source)
  std::string sourceName;                // Blit: the source's name when it was drawn
  // Blit from a render texture: what it held when drawn from, so an image drawn back and
  // forth between two others (a blur) can still be replayed.
  std::shared_ptr<const std::vector<ImageOp>> sourceOps;
  MaterialSnapshot material;             // Blit, Quads (invalid: a plain copy)
  int pass = -1;                         // Blit, Quads; -1 = every pass
  std::vector<QuadVertex> vertices;      // Quads: four per quad
  Mat4 projection{1.0f};                 // Quads: the projection in force
};

class RenderTexture : public Texture {
public:
  static constexpr const char* kAssetKind = "rendertexture";

  // depthBits: 0, 16 or 24.
  RenderTexture(int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::Default);
  Kind kind() const override { return Kind::RenderTexture; }

  int depth() const { return depthBits_; }
  RenderTextureFormat format() const { return format_; }
  bool isTemporary() const { return temporary_; }

  // The GPU object: made on first use if not made explicitly.
  bool create() { created_ = true; return true; }
  bool isCreated() const { return created_; }
  void release() { created_ = false; ops_.clear(); }

  // Marks the contents as not needed before an overwrite (a hint to the GPU back end;
  // here the history is dropped).
  void discardContents();
  int discardCount() const { return discards_; }

  // ---- contents (headless) ----
  // Adds an operation. A clear of the colour buffer or a blit covers the whole image, so
  // the history before it is dropped.
  void record(ImageOp op);
  const std::vector<ImageOp>& operations() const { return ops_; }
  void clearOperations() { ops_.clear(); }
  uint64_t writeCount() const { return writes_; }  // operations ever recorded

private:
  friend class Renderer;
  int depthBits_;
  RenderTextureFormat format_;
  bool temporary_ = false;
  bool created_ = false;
  int discards_ = 0;
  uint64_t writes_ = 0;
  std::vector<ImageOp> ops_;
};

}  // namespace platform
