#include "platform/window/bitmap_font.h"

#include <array>
#include <algorithm>

#include <stb_easy_font.h>

namespace platform::detail {

namespace {

// stb_easy_font draws in units where a line is 12 high and glyphs span 0..9 of it; a
// typical advance is 6.
constexpr float kLineUnits = 12.0f;
constexpr float kCellUnits = 6.0f;

struct Glyph {
  std::vector<GlyphQuad> quads;  // in font units, centred in a 6 x 12 cell
};

const std::array<Glyph, 95>& glyphs() {
  static const std::array<Glyph, 95> table = [] {
    std::array<Glyph, 95> t;
    struct Vertex {
      float x, y, z;
      unsigned char rgba[4];
    };
    static Vertex buffer[1024];
    for (int c = 33; c < 127; ++c) {
      char text[2] = {static_cast<char>(c), 0};
      int quads = stb_easy_font_print(0, 0, text, nullptr, buffer, sizeof(buffer));
      float minX = 1e9f, maxX = -1e9f;
      for (int i = 0; i < quads * 4; ++i) {
        minX = std::min(minX, buffer[i].x);
        maxX = std::max(maxX, buffer[i].x);
      }
      // Centre the ink horizontally and the 0..9 glyph box vertically in the cell.
      float dx = (kCellUnits - (maxX - minX)) * 0.5f - minX;
      float dy = (kLineUnits - 9.0f) * 0.5f;
      Glyph& g = t[c - 32];
      for (int q = 0; q < quads; ++q) {
        GlyphQuad gq;
        for (int k = 0; k < 4; ++k) gq.corners[k] = Vec2(buffer[q * 4 + k].x + dx, buffer[q * 4 + k].y + dy);
        g.quads.push_back(gq);
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

int characterCount(std::string_view text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void appendLineQuads(std::string_view line, Vec2 topLeft, Vec2 cell, std::vector<GlyphQuad>& out) {
  const auto& table = glyphs();
  const Vec2 scale(cell.x / kCellUnits, cell.y / kLineUnits);
  float x = topLeft.x;
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if ((c & 0xC0) == 0x80) continue;  // the rest of a multi-byte character
    int code = c >= 0x80 ? '?' : c;
    if (code > 32 && code < 127) {
      for (const GlyphQuad& q : table[code - 32].quads) {
        GlyphQuad placed;
        for (int k = 0; k < 4; ++k) placed.corners[k] = Vec2(x, topLeft.y) + q.corners[k] * scale;
        out.push_back(placed);
      }
    }
    x += cell.x;
  }
}

}  // namespace platform::detail
