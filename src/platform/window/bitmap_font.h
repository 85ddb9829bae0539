#pragma once
// The built-in bitmap font the window back end draws text with (GUI labels, screen text,
// text in the world) when the TrueType text font is missing (truetype_font.h). Glyphs are
// made of flat quads, no texture, ASCII only; each character is centred in a fixed cell so
// that text takes exactly the width the layout code measured (GUI and text components
// measure a fixed advance per character).

#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform::detail {

// One glyph quad: corners in a y-down space (top-left first, then clockwise).
struct GlyphQuad {
  Vec2 corners[4];
};

// Quads for one line of text whose first cell has its top-left corner at `topLeft`. Every
// character (UTF-8 code point) takes one cell of `cell` (width, height); characters
// outside printable ASCII are drawn as '?'; spaces and control characters draw nothing.
void appendLineQuads(std::string_view line, Vec2 topLeft, Vec2 cell, std::vector<GlyphQuad>& out);

// Number of characters (UTF-8 code points) in `text`, as the layout counts them.
int characterCount(std::string_view text);

}  // namespace platform::detail
