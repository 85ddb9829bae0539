/*
 * Measures text and places it, both as a box in the world and as a rectangle on the screen.
 * Font::measure gives a size in pixels, line spacing is applied on top, and anchorPivot turns the
 * anchor into a fraction of that size by which the box is shifted. TextMesh then scales to metres
 * and applies its object's pose, while the screen elements start from their object's viewport
 * position. Screen elements join the Renderer module on creation and leave it on destruction.
 */
#include "platform/render/text.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace platform {

std::vector<std::pair<std::string, TextAnchor>> enumValues(TextAnchor*) {
  return {{"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
          {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
          {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
          {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
          {"LowerRight", TextAnchor::LowerRight}};
}

std::vector<std::pair<std::string, TextAlignment>> enumValues(TextAlignment*) {
  return {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}};
}

// Gives the anchor's place within the box as fractions from the bottom left. It relies on the
// anchors being numbered row by row, three to a row, from the upper left: value 5 gives column 2
// and row 1, so (1, 0.5). Reordering the enum would break the placement.
Vec2 anchorPivot(TextAnchor a) {
  int i = static_cast<int>(a);
  float x = float(i % 3) * 0.5f;        // left, centre, right
  float y = 1.0f - float(i / 3) * 0.5f;  // upper, middle, lower
  return {x, y};
}

Vec2 Font::measure(const std::string& text, int fontSize) const {
  float px = float(fontSize > 0 ? fontSize : size);
  // Empty text has no lines and so no height; other text has one line more than it has newlines, a
  // trailing newline included.
  size_t widest = 0, current = 0, lines = text.empty() ? 0 : 1;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      widest = std::max(widest, current);
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // not the rest of a multi-byte character
      ++current;
    }
  }
  // The last line has no newline to close it, so it is compared here. "ab\ncde" gives 3 characters
  // and 2 lines: at 16 pixels with the default metrics, 28.8 x 38.4.
  widest = std::max(widest, current);
  return {float(widest) * advance * px, float(lines) * lineHeight * px};
}

namespace {

Vec2 measureWith(const std::shared_ptr<Font>& font, const std::string& text, int fontSize, float lineSpacing) {
  // Text without a font is measured with the default Font metrics, so it still gets a size.
  static const Font kFallback;
  const Font& f = font ? *font : kFallback;
  Vec2 s = f.measure(text, fontSize);
  // Spacing scales the whole height, so it changes a single line's box too.
  s.y *= lineSpacing;
  return s;
}

}  // namespace

// ---- TextMesh ---------------------------------------------------------------------------

void TextMesh::reflect(TypeBuilder<TextMesh>& t) {
  t.base<RendererComponent>();
  t.field("text", &TextMesh::text)
      .field("font", &TextMesh::font)
      .field("fontSize", &TextMesh::fontSize)
      .field("characterSize", &TextMesh::characterSize)
      .field("lineSpacing", &TextMesh::lineSpacing)
      .field("anchor", &TextMesh::anchor)
      .field("alignment", &TextMesh::alignment)
      .field("color", &TextMesh::color);
}

COGMARCH_REGISTER(TextMesh)

Vec2 TextMesh::sizeInMetres() const { return measureWith(font, text, fontSize, lineSpacing) * (characterSize / 10.0f); }

Bounds TextMesh::worldBounds() const {
  Vec2 s = sizeInMetres();
  // An upper-left anchor has pivot (0, 1), which puts the centre at (0.5, -0.5) times the size:
  // the text runs right and down from the object's origin.
  Vec2 pivot = anchorPivot(anchor);
  // The box in the object's plane (x right, y up), placed so the anchor sits at the origin.
  Vec3 centre((0.5f - pivot.x) * s.x, (0.5f - pivot.y) * s.y, 0.0f);
  return transformBounds(Bounds(centre, Vec3(s.x, s.y, 0.0f)), object().localToWorld());
}

// ---- ScreenText -------------------------------------------------------------------------

void ScreenText::reflect(TypeBuilder<ScreenText>& t) {
  t.field("text", &ScreenText::text)
      .field("font", &ScreenText::font)
      .field("material", &ScreenText::material)
      .field("fontSize", &ScreenText::fontSize)
      .field("lineSpacing", &ScreenText::lineSpacing)
      .field("anchor", &ScreenText::anchor)
      .field("alignment", &ScreenText::alignment)
      .field("color", &ScreenText::color)
      .field("pixelOffset", &ScreenText::pixelOffset);
}

COGMARCH_REGISTER(ScreenText)

Vec2 ScreenText::screenPosition(float w, float h) const {
  Vec3 p = object().position();
  // The offset is added after the conversion to pixels, so it stays the same length at every
  // screen size.
  return viewportToScreenPoint(Vec2(p.x, p.y), w, h) + pixelOffset;
}

Rect ScreenText::screenRect(float w, float h) const {
  Vec2 size = measureWith(font, text, fontSize, lineSpacing);
  Vec2 at = screenPosition(w, h);
  Vec2 pivot = anchorPivot(anchor);
  // The pivot's share of the size is taken off to reach the bottom-left corner: an upper-right
  // anchor at (300, 200) with a 100 x 20 text gives a corner at (200, 180).
  return {at.x - pivot.x * size.x, at.y - pivot.y * size.y, size.x, size.y};
}

void ScreenText::onCreate() {
  if (Renderer* r = engine().module<Renderer>()) r->addScreenElement(this);
}

// Takes back the pointer that onCreate registered.
void ScreenText::onDestroy() {
  if (Renderer* r = engine().module<Renderer>()) r->removeScreenElement(this);
}

// ---- ScreenTexture ----------------------------------------------------------------------

void ScreenTexture::reflect(TypeBuilder<ScreenTexture>& t) {
  t.field("texture", &ScreenTexture::texture)
      .field("color", &ScreenTexture::color)
      .field("pixelInset", &ScreenTexture::pixelInset);
}

COGMARCH_REGISTER(ScreenTexture)

Rect ScreenTexture::screenRect(float w, float h) const {
  Vec3 p = object().position();
  Vec2 at = viewportToScreenPoint(Vec2(p.x, p.y), w, h);
  // The inset's x and y move the corner and its size is used unscaled: an inset of (-32, -16, 64,
  // 32) centres the picture on its anchor point.
  return {at.x + pixelInset.x, at.y + pixelInset.y, pixelInset.width, pixelInset.height};
}

void ScreenTexture::onCreate() {
  if (Renderer* r = engine().module<Renderer>()) r->addScreenElement(this);
}

void ScreenTexture::onDestroy() {
  if (Renderer* r = engine().module<Renderer>()) r->removeScreenElement(this);
}

}  // namespace platform
