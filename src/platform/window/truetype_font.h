#pragma once
// Text drawn through a TrueType font: UTF-8 decoding, glyph atlases baked from the font at
// the pixel sizes text is drawn at, and the placement of one line of text as textured quads.
// No GL here, so all of it can be checked without a display; the frame renderer uploads the
// atlases and draws the quads.
//
// Layout (the GUI, Font::measure) gives every character the same advance, so a line's box is
// known before any font is opened. A line is drawn with the font's real advances and kerning
// at the asked size, placed in its box by its alignment; a line wider than its box is
// narrowed (horizontally only) to the box's width, so text never spills out of the space the
// layout gave it, and glyph shapes keep their height.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace platform::detail {

// ---- UTF-8 -------------------------------------------------------------------------------

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code points of `text`, one for each character as characterCount() counts them: every
// byte that is not a continuation byte starts one, stray continuation bytes are skipped.
// Malformed sequences (truncated, overlong, surrogates, beyond U+10FFFF) give U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// ---- the font ----------------------------------------------------------------------------

// Where the text font is read from unless setTextFontPath() says otherwise.
inline constexpr const char* kDefaultTextFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Ranges of code points every atlas holds (those the font has): printable ASCII, Latin-1,
// Cyrillic (U+0400-U+04FF), general punctuation and a few signs (numero, euro, U+FFFD).
struct CodeRange {
  char32_t first, last;
};
const std::vector<CodeRange>& atlasCodeRanges();

class TrueTypeFont {
public:
  // nullptr with `error` when the file cannot be read or holds no usable font.
  static std::shared_ptr<const TrueTypeFont> load(const std::string& path, std::string& error);
  ~TrueTypeFont();

  const std::string& path() const { return path_; }
  // Vertical metrics in ems (ascent above the baseline, descent below it, both positive).
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  bool hasGlyph(char32_t c) const;

private:
  friend class GlyphAtlas;
  TrueTypeFont() = default;
  struct Info;
  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  float ascent_ = 0.8f, descent_ = 0.2f;
};

// One baked glyph. Pixel values are at the atlas's size; y grows downwards.
struct AtlasGlyph {
  int glyphIndex = 0;                   // the font's own, for kerning
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas window, 0..1 from the top left
  float left = 0, top = 0, right = 0, bottom = 0;  // quad around the pen on the baseline
  float advance = 0;
};

// Every glyph of atlasCodeRanges() the font has, rasterised with `pixelSize` pixels per em.
class GlyphAtlas {
public:
  GlyphAtlas(std::shared_ptr<const TrueTypeFont> font, int pixelSize);
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  int pixelSize() const { return pixelSize_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Coverage, one byte per texel, top row first; partial coverage is lifted (a gamma of
  // 1.8) so that thin stems at small sizes stay solid.
  const std::vector<unsigned char>& coverage() const { return coverage_; }

  // The glyph for `c`: its own, else U+FFFD's, else '?'s. nullptr only for characters that
  // draw nothing and take no room (line breaks and other control characters).
  const AtlasGlyph* glyph(char32_t c) const;
  // Extra advance between two glyphs, pixels at the atlas's size.
  float kerning(const AtlasGlyph& a, const AtlasGlyph& b) const;
  const TrueTypeFont& font() const { return *font_; }

private:
  std::shared_ptr<const TrueTypeFont> font_;
  int pixelSize_ = 0, width_ = 0, height_ = 0;
  std::vector<unsigned char> coverage_;
  std::unordered_map<char32_t, AtlasGlyph> glyphs_;
  const AtlasGlyph* fallback_ = nullptr;
};

// The pixel size to bake for text drawn `emPixels` pixels per em: whole sizes from 6 up to 48,
// coarser steps above (up to 96; larger text is scaled up from that). `coarse` (text in the
// world, whose size on screen changes as the camera moves; drawn from mipmapped atlases):
// the next of a few steps up, so that moving never bakes a new atlas per pixel.
int atlasPixelSizeFor(float emPixels, bool coarse = false);

// ---- placing a line ----------------------------------------------------------------------

// A glyph quad in a y-down space: corners top-left, top-right, bottom-right, bottom-left,
// with their atlas coordinates.
struct TexturedGlyphQuad {
  Vec2 corners[4];
  Vec2 uv[4];
};

// The box layout gave one line, in the caller's y-down units.
struct LineBox {
  Vec2 topLeft{0.0f};
  float width = 0;       // as measured: characters times the fixed advance
  float height = 0;      // the line's height; the glyphs are centred in it vertically
  float em = 0;          // font size in the same units
  float alignment = 0;   // where a narrower line sits: 0 left, 0.5 centred, 1 right
  bool snapToPixels = false;  // units are screen pixels: pen and baseline on whole pixels
};

// Width of `line` with the font's advances and kerning at `em` units per em.
float naturalLineWidth(const GlyphAtlas& atlas, std::string_view line, float em);
// Quads for `line` placed in `box` (see the top of this file).
void appendLineGlyphs(const GlyphAtlas& atlas, std::string_view line, const LineBox& box,
                      std::vector<TexturedGlyphQuad>& out);

// ---- the shared font ---------------------------------------------------------------------

// The process's text font, loaded on first use. When it is missing (text then falls back to
// the bitmap font), `warning` is set on the first call that passes one, once per path.
std::shared_ptr<const TrueTypeFont> textFont(std::string* warning = nullptr);
// Uses another font file from the next textFont() call on (tests; an empty path restores the
// default).
void setTextFontPath(const std::string& path);
// The shared atlas of the text font at that pixel size (atlasPixelSizeFor's steps), baked on
// first use; a handful of sizes is kept. nullptr when there is no font.
std::shared_ptr<const GlyphAtlas> textAtlas(int pixelSize);

}  // namespace platform::detail
