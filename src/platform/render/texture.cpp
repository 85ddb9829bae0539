/*
 * Stores pixels for 2D pictures, one colour per cube face, and a list of drawing operations for
 * render textures. Constructors raise sizes to at least 1, which the later index arithmetic
 * depends on. Pixel writes bump a revision that tells contentHash when its cached value is stale.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

namespace platform {

const char* renderTextureFormatName(RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::Default: return "Default";
    case RenderTextureFormat::ARGB32: return "ARGB32";
    case RenderTextureFormat::RGB565: return "RGB565";
    case RenderTextureFormat::ARGBHalf: return "ARGBHalf";
    case RenderTextureFormat::Depth: return "Depth";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

std::vector<std::pair<std::string, RenderTextureFormat>> enumValues(RenderTextureFormat*) {
  std::vector<std::pair<std::string, RenderTextureFormat>> out;
  for (auto f : {RenderTextureFormat::Default, RenderTextureFormat::ARGB32, RenderTextureFormat::RGB565,
                 RenderTextureFormat::ARGBHalf, RenderTextureFormat::Depth})
    out.emplace_back(renderTextureFormatName(f), f);
  return out;
}

// The base is built first, so the pixel count uses the corrected size: 0 x 4 becomes 1 x 4 with 4
// pixels.
Texture2D::Texture2D(int width, int height, Color fill)
    : Texture(std::max(width, 1), std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

std::shared_ptr<Texture2D> Texture2D::solid(Color c, int width, int height, std::string name) {
  auto t = std::make_shared<Texture2D>(width, height, c);
  t->setName(std::move(name));
  return t;
}

Color Texture2D::pixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture2D::setPixel(int x, int y, Color c) {
  // Writes outside the picture are dropped, not clamped as reads are, so they cannot smear onto
  // the edge or bump the revision.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
  ++revision_;
}

void Texture2D::setPixels(std::vector<Color> pixels) {
  if (pixels.size() != pixels_.size()) return;
  pixels_ = std::move(pixels);
  ++revision_;
}

uint64_t Texture2D::contentHash() const {
  // hashedRevision_ starts at the largest value, so a new picture at revision 0 is still hashed
  // once.
  if (hashedRevision_ == revision_) return hash_;
  // FNV-1a over the colours quantised to 1/1024, so the hash names the picture rather than
  // the last bits of its floats; the size goes in too.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  // Width sits in the upper 32 bits, so a 2 x 1 and a 1 x 2 picture mix in different values.
  mix(uint64_t(width_) << 32 | uint64_t(height_));
  for (const Color& c : pixels_)
    for (int k = 0; k < 4; ++k) mix(uint64_t(int64_t(std::lround(double(c[k]) * 1024.0))));
  hash_ = h;
  hashedRevision_ = revision_;
  return h;
}

Cubemap::Cubemap(int size, Color fill) : Texture(std::max(size, 1), std::max(size, 1)) {
  for (auto& f : faces_) f = fill;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(std::max(width, 1), std::max(height, 1)), depthBits_(depthBits), format_(format) {}

// Drops only the history; created_ and the write count stay.
void RenderTexture::discardContents() {
  ++discards_;
  ops_.clear();
}

void RenderTexture::record(ImageOp op) {
  created_ = true;
  ++writes_;
  // A depth-only clear leaves the colours, so earlier operations must stay. After a colour clear,
  // a scene and a blit, only the blit is listed, though writeCount() has risen by 3.
  bool covers = op.kind == ImageOp::Kind::Blit || (op.kind == ImageOp::Kind::Clear && op.clearColorBuffer);
  if (covers) ops_.clear();
  ops_.push_back(std::move(op));
}

}  // namespace platform
