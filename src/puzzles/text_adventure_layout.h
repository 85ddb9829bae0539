#pragma once
// Fitting the text tour's page to the screen: the text is wrapped at spaces and given the
// largest font size at which every line fits the page's box, so the same page reads on a
// 4:3 tablet, a 21:9 phone and a phone held upright.

#include <string>

#include "platform/core/math.h"

namespace platform {
class Font;
}

namespace game {

struct FittedText {
  std::string text;    // the text with some spaces turned into line breaks
  int fontPixels = 0;  // the size it fits at
};

// `text` laid out for a box of `box` pixels (width, height) in `font` (character width and
// line height in ems; the text's `lineSpacing` multiplies the line). Breaks replace spaces,
// so the text keeps every character (and its byte count); a word wider than the box is
// not broken, the size shrinks until it fits. Tries sizes from `maxPixels` down to
// `minPixels`; when even the smallest is too big, the smallest is returned.
FittedText fitTextToBox(const std::string& text, const platform::Font& font, platform::Vec2 box, int maxPixels,
                        int minPixels = 6, float lineSpacing = 1.0f);

// The number of characters (UTF-8 code points) in `text`.
int characterCount(const std::string& text);
// The bytes of the first `characters` characters of `text` (all of it when it has fewer).
size_t characterPrefix(const std::string& text, int characters);

}  // namespace game
