/*
 * Lays out text by trying font sizes from large to small: each size gives a column count, the text
 * is wrapped to it, and the first result that is low enough wins. Lengths are counted in
 * characters rather than bytes, so accented or Cyrillic text wraps and cuts correctly.
 */
#include "puzzles/text_adventure_layout.h"

#include <algorithm>
#include <vector>

#include "platform/render/text.h"

namespace game {

namespace {

// In UTF-8 the bytes after a character's first have 10 as their top bits. Skipping them counts a
// two-byte letter once.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `text` wrapped at spaces into lines of at most `columns` characters; false when a word
// alone is longer.
bool wrap(const std::string& text, int columns, std::string& out) {
  out = text;
  int lineLength = 0;
  size_t lastSpace = std::string::npos;
  int sinceSpace = 0;  // characters after the last space of this line
  for (size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (continuation(c)) continue;
    if (c == '\n') {
      lineLength = 0, lastSpace = std::string::npos, sinceSpace = 0;
      continue;
    }
    ++lineLength;
    if (c == ' ') lastSpace = i, sinceSpace = 0;
    else ++sinceSpace;
    if (lineLength <= columns) continue;
    if (c == ' ') {  // a space that would overhang becomes the break
      out[i] = '\n';
      lineLength = 0, lastSpace = std::string::npos, sinceSpace = 0;
      continue;
    }
    // The line holds a single word that is too wide. Failing here makes the caller try a smaller
    // size.
    if (lastSpace == std::string::npos) return false;
    out[lastSpace] = '\n';
    // The characters after the new break already belong to the next line. With 4 columns, "ab cde"
    // overflows at d, the space becomes the break, and the new line starts with a length of 2 for
    // "cd".
    lineLength = sinceSpace, lastSpace = std::string::npos;
    if (lineLength > columns) return false;
  }
  return true;
}

}  // namespace

FittedText fitTextToBox(const std::string& text, const platform::Font& font, platform::Vec2 box, int maxPixels,
                        int minPixels, float lineSpacing) {
  // Keeps the smallest size at 1 or more and the largest no lower than it, so the loop below runs
  // at least once.
  minPixels = std::max(minPixels, 1);
  maxPixels = std::max(maxPixels, minPixels);
  FittedText fitted;
  for (int px = maxPixels; px >= minPixels; --px) {
    const float charWidth = font.advance * float(px);
    const int columns = int(box.x / std::max(charWidth, 1e-3f));
    if (columns < 1) continue;
    std::string wrapped;
    if (!wrap(text, columns, wrapped)) continue;
    platform::Vec2 size = font.measure(wrapped, px);
    // Height alone is checked, because the wrap has already limited the width through the column
    // count.
    if (size.y * lineSpacing > box.y) continue;
    fitted.text = std::move(wrapped);
    fitted.fontPixels = px;
    return fitted;
  }
  const int columns = std::max(1, int(box.x / std::max(font.advance * float(minPixels), 1e-3f)));
  // No size fitted, so the height is ignored from here on. A failed wrap can leave some breaks
  // behind, hence the return to the untouched text.
  if (!wrap(text, columns, fitted.text)) fitted.text = text;
  fitted.fontPixels = minPixels;
  return fitted;
}

int characterCount(const std::string& text) {
  return int(std::count_if(text.begin(), text.end(), [](char c) { return !continuation(c); }));
}

// Returns the offset where the next character starts, so a cut there never splits one. For a
// two-byte letter followed by "a", one character gives 2.
size_t characterPrefix(const std::string& text, int characters) {
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (continuation(text[i])) continue;
    if (seen == characters) return i;
    ++seen;
  }
  return text.size();
}

}  // namespace game
