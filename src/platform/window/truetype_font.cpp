/*
 * Loads a TrueType font, draws its characters into a one-byte-per-texel coverage atlas with
 * stb_truetype, and places lines of UTF-8 text as textured quads. textAtlas() gets the shared font
 * through textFont() and reuses or builds an atlas for a pixel size; appendLineGlyphs() then
 * decodes a line, looks up each glyph and scales from atlas pixels to the wanted em. The shared
 * font and its recent atlases sit behind one mutex. Atlases hold their font by shared pointer, so
 * those still in use outlast a change of font path.
 */
#include "platform/window/truetype_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace platform::detail {

// ---- UTF-8 -------------------------------------------------------------------------------

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  // The byte count is an upper bound, since each character pushed uses up at least one byte.
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) == 0x80) {  // a continuation byte without its lead: not a character
      ++i;
      continue;
    }
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // Length stays 0 for bytes that cannot start a sequence (0xF8 and up). The loop below is then
    // skipped and the single byte becomes one replacement character.
    int length = 0;
    char32_t cp = 0, smallest = 0;
    if ((b & 0xE0) == 0xC0) length = 2, cp = b & 0x1F, smallest = 0x80;
    else if ((b & 0xF0) == 0xE0) length = 3, cp = b & 0x0F, smallest = 0x800;
    else if ((b & 0xF8) == 0xF0) length = 4, cp = b & 0x07, smallest = 0x10000;
    size_t j = i + 1;
    int got = 1;
    // A cut-short sequence ends at the next lead byte, which starts the next character.
    while (length > 0 && got < length && j < n && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) {
      // Each continuation byte adds six bits. For E2 82 AC the value goes 2, then 2 * 64 + 2 =
      // 130, then 130 * 64 + 44 = 8364, which is U+20AC, the euro.
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
      ++j;
      ++got;
    }
    // `smallest` refuses overlong forms: C0 AF would decode to 0x2F, which is below 0x80.
    // Surrogates and values past the end of Unicode are refused too.
    const bool valid = length > 0 && got == length && cp >= smallest && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(valid ? cp : kReplacementCharacter);
    i = j;
  }
  return out;
}

// ---- the font ----------------------------------------------------------------------------

struct TrueTypeFont::Info {
  // stbtt_fontinfo points into the font's bytes rather than copying them, so data_ must stay
  // unchanged for as long as this is used.
  stbtt_fontinfo font{};
};

// Defined here, after Info, because destroying info_ needs the complete type.
TrueTypeFont::~TrueTypeFont() = default;

// Both ends of a range are included. A character outside these ranges is drawn with the atlas's
// fallback glyph, and each added range makes every atlas fuller.
const std::vector<CodeRange>& atlasCodeRanges() {
  static const std::vector<CodeRange> ranges = {
      {0x20, 0x7E},      // ASCII
      {0xA0, 0xFF},      // Latin-1
      {0x400, 0x4FF},    // Cyrillic
      {0x2010, 0x205E},  // general punctuation: dashes, quotes, ellipsis, ...
      {0x20AC, 0x20AC},  // euro
      {0x2116, 0x2116},  // numero
      {0x2122, 0x2122},  // trade mark
      {kReplacementCharacter, kReplacementCharacter},
  };
  return ranges;
}

std::shared_ptr<const TrueTypeFont> TrueTypeFont::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return nullptr;
  }
  std::shared_ptr<TrueTypeFont> f(new TrueTypeFont);
  f->path_ = path;
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->info_ = std::make_unique<Info>();
  // Twelve bytes is the size of the font file's header; a shorter file takes the error path
  // instead of being read past its end.
  const int offset = f->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(f->data_.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
    error = path + " is not a TrueType font";
    return nullptr;
  }
  if (!f->hasGlyph('A')) {
    error = path + " has no Latin letters";
    return nullptr;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->info_->font, &ascent, &descent, &gap);
  // Scaling to an em of one pixel stores the metrics in ems. With 2048 units per em, an ascent of
  // 1900 becomes about 0.93, and a descent of -500 becomes +0.24, as the sign is flipped.
  const float perUnit = stbtt_ScaleForMappingEmToPixels(&f->info_->font, 1.0f);
  f->ascent_ = float(ascent) * perUnit;
  f->descent_ = float(-descent) * perUnit;
  return f;
}

// Glyph index 0 is the font's "missing glyph" entry.
bool TrueTypeFont::hasGlyph(char32_t c) const { return stbtt_FindGlyphIndex(&info_->font, int(c)) != 0; }

// ---- atlases -----------------------------------------------------------------------------

namespace {
// Used as an exponent of 1 / 1.8, this raises partial coverage and leaves 0 and 255 alone: 64
// becomes 118 and 128 becomes 174.
constexpr double kCoverageGamma = 1.8;
}  // namespace

GlyphAtlas::GlyphAtlas(std::shared_ptr<const TrueTypeFont> font, int pixelSize)
    : font_(std::move(font)), pixelSize_(std::max(1, pixelSize)) {
  std::vector<int> codes;
  for (const CodeRange& r : atlasCodeRanges())
    for (char32_t c = r.first; c <= r.last; ++c)
      if (font_->hasGlyph(c)) codes.push_back(int(c));
  // Runs parallel to `codes`: entry i describes the character codes[i].
  std::vector<stbtt_packedchar> packed(codes.size());

  int w = 256, h = 256;
  bool done = false;
  while (!done) {
    // Each attempt starts from a blank image, since a failed one may have drawn some glyphs
    // already.
    coverage_.assign(size_t(w) * size_t(h), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, coverage_.data(), w, h, 0, 2, nullptr)) break;
    // No oversampling: screen text sits on whole pixels, so its glyphs land texel on pixel,
    // and oversampled atlases would pick blurrier mipmap levels for text in the world.
    stbtt_PackSetOversampling(&pc, 1, 1);
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes the size mean the em rather than ascent to descent, matching the em
    // scale used for kerning and the font metrics.
    range.font_size = STBTT_POINT_SIZE(float(pixelSize_));
    range.array_of_unicode_codepoints = codes.data();
    range.num_chars = int(codes.size());
    range.chardata_for_range = packed.data();
    done = stbtt_PackFontRanges(&pc, font_->data_.data(), 0, &range, 1) != 0;
    stbtt_PackEnd(&pc);
    if (!done) {
      if (w >= 4096 && h >= 4096) break;  // cannot happen at the sizes atlasPixelSizeFor gives
      // Doubles one side at a time: 256x256, 512x256, 512x512, 1024x512 and so on.
      if (h < w) h *= 2;
      else w *= 2;
    }
  }
  width_ = w;
  height_ = h;
  // Unhinted stems a pixel or so wide fall across two pixels and wash out to grey at small
  // sizes, light text on a dark screen the most; lifting partial coverage keeps them solid.
  static const std::array<unsigned char, 256> lift = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(std::lround(255.0 * std::pow(i / 255.0, 1.0 / kCoverageGamma)));
    return t;
  }();
  for (unsigned char& c : coverage_) c = lift[c];

  const float iw = 1.0f / float(w), ih = 1.0f / float(h);
  for (size_t i = 0; i < codes.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    AtlasGlyph g;
    g.glyphIndex = stbtt_FindGlyphIndex(&font_->info_->font, codes[i]);
    g.u0 = float(p.x0) * iw;
    g.v0 = float(p.y0) * ih;
    g.u1 = float(p.x1) * iw;
    g.v1 = float(p.y1) * ih;
    // These offsets are in atlas pixels from the pen position on the baseline, with y growing
    // downwards, so `top` is negative for a glyph that rises above it.
    g.left = p.xoff;
    g.top = p.yoff;
    g.right = p.xoff2;
    g.bottom = p.yoff2;
    g.advance = p.xadvance;
    glyphs_.emplace(char32_t(codes[i]), g);
  }
  // If the font has neither the replacement character nor a question mark, fallback_ is not set
  // here and glyph() has no substitute to offer.
  auto it = glyphs_.find(kReplacementCharacter);
  if (it == glyphs_.end()) it = glyphs_.find(U'?');
  if (it != glyphs_.end()) fallback_ = &it->second;
}

// Null means the character draws nothing and takes no width, as for control characters; the layout
// loops skip it.
const AtlasGlyph* GlyphAtlas::glyph(char32_t c) const {
  if (c == U'\t') c = U' ';  // a tab is one character, as wide as a space
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return nullptr;
  auto it = glyphs_.find(c);
  return it != glyphs_.end() ? &it->second : fallback_;
}

// The result is in atlas pixels, like the glyph advances, so callers can add both to the pen
// before scaling.
float GlyphAtlas::kerning(const AtlasGlyph& a, const AtlasGlyph& b) const {
  const stbtt_fontinfo* info = &font_->info_->font;
  const int units = stbtt_GetGlyphKernAdvance(info, a.glyphIndex, b.glyphIndex);
  return units == 0 ? 0.0f : float(units) * stbtt_ScaleForMappingEmToPixels(info, float(pixelSize_));
}

// Coarse sizes round up to a few steps, so text whose size on screen keeps changing can reuse an
// atlas: 20 gives 24. Otherwise sizes up to 48 are rounded to the nearest pixel, so 20.4 gives 20,
// and larger ones step up, so 50 gives 56. The negated comparisons also send NaN to the smallest
// size.
int atlasPixelSizeFor(float emPixels, bool coarse) {
  if (coarse) {
    for (int step : {12, 16, 24, 32, 48, 64})
      if (!(emPixels > float(step))) return step;
    return 96;
  }
  if (!(emPixels > 6.0f)) return 6;
  if (emPixels <= 48.0f) return int(std::lround(emPixels));
  for (int step : {56, 64, 80})
    if (emPixels <= float(step)) return step;
  return 96;
}

// ---- placing a line ----------------------------------------------------------------------

float naturalLineWidth(const GlyphAtlas& atlas, std::string_view line, float em) {
  // The pen moves in atlas pixels and is scaled once at the end. appendLineGlyphs() repeats this
  // walk, and the two must agree or its alignment and squeezing will be off.
  float pen = 0;
  const AtlasGlyph* prev = nullptr;
  for (char32_t c : decodeUtf8(line)) {
    const AtlasGlyph* g = atlas.glyph(c);
    if (!g) continue;
    if (prev) pen += atlas.kerning(*prev, *g);
    pen += g->advance;
    prev = g;
  }
  return pen * em / float(atlas.pixelSize());
}

void appendLineGlyphs(const GlyphAtlas& atlas, std::string_view line, const LineBox& box,
                      std::vector<TexturedGlyphQuad>& out) {
  if (box.em <= 0) return;
  const float scale = box.em / float(atlas.pixelSize());
  const float natural = naturalLineWidth(atlas, line, box.em);
  // A line too wide for its box is narrowed, never enlarged: a natural width of 120 in a box of
  // 100 gives 0.83. Only x uses this factor; heights keep the full scale.
  const float squeeze = natural > box.width && natural > 0 ? std::max(box.width, 0.0f) / natural : 1.0f;
  const float sx = scale * squeeze;
  const float left = box.topLeft.x + (box.width - natural * squeeze) * std::clamp(box.alignment, 0.0f, 1.0f);
  const float ascent = atlas.font().ascent() * box.em, descent = atlas.font().descent() * box.em;
  // Centres ascent plus descent in the box. With a height of 30, an ascent of 18 and a descent of
  // 6, the baseline lies 3 + 18 = 21 below the top.
  float baseline = box.topLeft.y + (box.height - (ascent + descent)) * 0.5f + ascent;
  if (box.snapToPixels) baseline = std::round(baseline);

  float pen = 0;
  const AtlasGlyph* prev = nullptr;
  for (char32_t c : decodeUtf8(line)) {
    const AtlasGlyph* g = atlas.glyph(c);
    if (!g) continue;
    if (prev) pen += atlas.kerning(*prev, *g);
    prev = g;
    float x = left + pen * sx;
    // The pen moves on before the empty-glyph check, so a space still takes up its width.
    pen += g->advance;
    if (g->right <= g->left || g->bottom <= g->top) continue;  // a space
    // Only the drawn position is rounded. Rounding the pen would add up errors along the line.
    if (box.snapToPixels) x = std::round(x);
    TexturedGlyphQuad q;
    const float x0 = x + g->left * sx, x1 = x + g->right * sx;
    const float y0 = baseline + g->top * scale, y1 = baseline + g->bottom * scale;
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    q.uv[0] = {g->u0, g->v0};
    q.uv[1] = {g->u1, g->v0};
    q.uv[2] = {g->u1, g->v1};
    q.uv[3] = {g->u0, g->v1};
    out.push_back(q);
  }
}

// ---- the shared font ---------------------------------------------------------------------

namespace {

// The mutex guards all the other fields. `tried` and `warned` belong to the current path and are
// reset when it is set.
struct SharedFont {
  std::mutex mutex;
  std::string path = kDefaultTextFontPath;
  bool tried = false, warned = false;
  std::string error;
  std::shared_ptr<const TrueTypeFont> font;
  std::list<std::shared_ptr<const GlyphAtlas>> atlases;  // most recently used first
};

SharedFont& shared() {
  static SharedFont s;
  return s;
}

constexpr size_t kAtlasesKept = 8;

}  // namespace

std::shared_ptr<const TrueTypeFont> textFont(std::string* warning) {
  SharedFont& s = shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A failed load is remembered as well, so a missing font file is not opened again for each piece
  // of text.
  if (!s.tried) {
    s.tried = true;
    s.font = TrueTypeFont::load(s.path, s.error);
  }
  // The warning is given once per path setting, and only a caller that passes a string uses it up;
  // textAtlas() passes none.
  if (!s.font && warning && !s.warned) {
    s.warned = true;
    *warning = "Text font unavailable (" + s.error + "): drawing text with the built-in bitmap font";
  }
  return s.font;
}

void setTextFontPath(const std::string& path) {
  SharedFont& s = shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.path = path.empty() ? std::string(kDefaultTextFontPath) : path;
  s.tried = s.warned = false;
  s.error.clear();
  s.font.reset();
  // Atlases made from the old font must go with it. Callers still holding one keep it alive
  // through their shared pointer.
  s.atlases.clear();
}

std::shared_ptr<const GlyphAtlas> textAtlas(int pixelSize) {
  // Called before taking the lock because textFont() locks the same mutex, which is not recursive;
  // calling it under the lock would deadlock.
  auto font = textFont();
  if (!font) return nullptr;
  SharedFont& s = shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto it = s.atlases.begin(); it != s.atlases.end(); ++it) {
    // The font is compared too, since the path may have been changed between textFont() returning
    // and the lock being taken here.
    if ((*it)->pixelSize() == pixelSize && &(*it)->font() == font.get()) {
      // Moves the entry to the front without copying it, which keeps the list in order of last
      // use.
      s.atlases.splice(s.atlases.begin(), s.atlases, it);
      return s.atlases.front();
    }
  }
  s.atlases.push_front(std::make_shared<GlyphAtlas>(font, pixelSize));
  // Drops the atlas that has gone unused the longest.
  if (s.atlases.size() > kAtlasesKept) s.atlases.pop_back();
  return s.atlases.front();
}

}  // namespace platform::detail
