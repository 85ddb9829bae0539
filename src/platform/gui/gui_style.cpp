// Skins, styles and the GUI's text measure.

#include <algorithm>
#include <cmath>

#include "platform/gui/gui.h"

namespace platform {

// ---- text --------------------------------------------------------------------------------

namespace {
// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. An "é" stored
// in two bytes counts once, where size() would give 2 and make accented text measure too wide.
size_t codePoints(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
}  // namespace

// Text is measured without looking at a font: a character is taken to be half the font size wide,
// so 8 at size 16. Wrapping, sizing and alignment below all rest on this one figure.
float guiCharWidth(int fontSize) { return 0.5f * static_cast<float>(fontSize); }
// Rounded up to a whole number: size 16 gives 19.2, hence 20.
float guiLineHeight(int fontSize) { return std::ceil(1.2f * static_cast<float>(fontSize)); }

// Splits at newlines first, then wraps each paragraph by itself. A wrapWidth of zero or less turns
// wrapping off. The result has at least one line: empty text gives one empty line, and a trailing
// newline adds an empty line at the end.
std::vector<std::string> guiTextLines(std::string_view text, int fontSize, float wrapWidth) {
  std::vector<std::string> lines;
  const float cw = guiCharWidth(fontSize);
  size_t pos = 0;
  while (true) {
    size_t nl = text.find('\n', pos);
    std::string_view para = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    if (wrapWidth <= 0 || static_cast<float>(codePoints(para)) * cw <= wrapWidth) {
      lines.emplace_back(para);
    } else {
      // Greedy, word by word; a word wider than the line stays whole on its own line.
      std::string line;
      size_t w = 0;
      // The bound includes para.size() because a paragraph ending in a space leaves w there; the
      // last word is then empty and the loop ends through the break.
      while (w <= para.size()) {
        size_t sp = para.find(' ', w);
        std::string_view word = para.substr(w, sp == std::string_view::npos ? std::string_view::npos : sp - w);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // At size 16 and width 64 eight characters fit: "one two three" keeps "one two" (56), then
        // breaks before "three" (104). The empty check stops an overlong first word from pushing a
        // blank line ahead of itself. It also means leading spaces vanish in a wrapped paragraph,
        // while an unwrapped one keeps them.
        if (!line.empty() && static_cast<float>(codePoints(candidate)) * cw > wrapWidth) {
          lines.push_back(line);
          line = std::string(word);
        } else {
          line = candidate;
        }
        if (sp == std::string_view::npos) break;
        w = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return lines;
}

// The width is that of the widest line after wrapping, not wrapWidth itself, and it exceeds
// wrapWidth when a single word does.
Vec2 guiTextSize(std::string_view text, int fontSize, float wrapWidth) {
  auto lines = guiTextLines(text, fontSize, wrapWidth);
  size_t widest = 0;
  for (const auto& l : lines) widest = std::max(widest, codePoints(l));
  return Vec2(static_cast<float>(widest) * guiCharWidth(fontSize), static_cast<float>(lines.size()) * guiLineHeight(fontSize));
}

std::vector<GuiTextLine> layoutTextLines(const GuiDrawCommand& t) {
  std::vector<GuiTextLine> out;
  const Rect& r = t.rect;
  auto lines = guiTextLines(t.text, t.fontSize, t.wordWrap ? r.width : 0);
  const float lh = guiLineHeight(t.fontSize);
  const float total = lh * static_cast<float>(lines.size());
  // Reads the anchor as a cell in a 3 by 3 grid, row by row: 5 gives row 1, column 2, which is
  // middle right. This depends on the numeric order of TextAnchor, as anchorFrom does.
  const int a = static_cast<int>(t.alignment);
  const int row = a / 3, col = a % 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
  // Text taller than the rectangle is not cut here. Centred, 40 of text in a height of 30 starts 5
  // above the top and ends 5 below the bottom.
  float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - total) * 0.5f : r.yMax() - total;
  for (auto& l : lines) {
    float w = static_cast<float>(codePoints(l)) * guiCharWidth(t.fontSize);
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w;
    // The line is moved out here, so its width has to be measured before this point.
    out.push_back(GuiTextLine{std::move(l), Vec2(std::round(x), std::round(y))});
    y += lh;
  }
  return out;
}

// ---- skins -------------------------------------------------------------------------------

const GuiStyle* GuiSkin::findStyle(std::string_view name) const {
  // The three built-in names are tested first, so an entry in styles with one of these names is
  // not reached. The returned pointer refers into the skin and is good only while the skin lives
  // and its styles list is unchanged.
  if (name == "box") return &box;
  if (name == "button") return &button;
  if (name == "label") return &label;
  for (const GuiStyle& s : styles)
    if (s.name == name) return &s;
  return nullptr;
}

// Built once, on the first call, then shared by all callers, hence const. fromJson copies it
// before changing anything.
std::shared_ptr<const GuiSkin> GuiSkin::defaultSkin() {
  static const std::shared_ptr<const GuiSkin> skin = [] {
    auto s = std::make_shared<GuiSkin>();
    s->setName("default");
    s->label.name = "label";
    s->label.wordWrap = true;
    s->label.padding = {2, 2, 2, 2};

    s->button.name = "button";
    s->button.alignment = TextAnchor::MiddleCenter;
    // The order is left, right, top, bottom, as in edgesFrom.
    s->button.padding = {6, 6, 4, 4};
    s->button.stretchWidth = true;
    s->button.normal.backgroundColor = Color(0.25f, 0.25f, 0.25f, 0.9f);
    s->button.hover.backgroundColor = Color(0.35f, 0.35f, 0.35f, 0.9f);
    s->button.active.backgroundColor = Color(0.15f, 0.15f, 0.15f, 0.9f);

    s->box.name = "box";
    s->box.alignment = TextAnchor::UpperCenter;
    s->box.padding = {4, 4, 4, 4};
    s->box.stretchWidth = true;
    s->box.normal.backgroundColor = Color(0.0f, 0.0f, 0.0f, 0.5f);
    // Copies the finished normal state, so it must come after the colour is set; a box then looks
    // the same hovered or pressed.
    s->box.hover = s->box.active = s->box.normal;
    return std::shared_ptr<const GuiSkin>(s);
  }();
  return skin;
}

namespace {

using Json = nlohmann::json;

// Carries a message from the parsing helpers up to fromJson, which catches it and turns it into
// its error text.
struct SkinError {
  std::string text;
};

// The where argument is the path to the value, such as "button.hover.textColor", and opens the
// message. Three numbers give an opaque colour, as alpha defaults to 1.
Color colorFrom(const Json& v, const std::string& where) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4) || !std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); }))
    throw SkinError{where + " must be [r, g, b] or [r, g, b, a]"};
  return Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
}

GuiEdges edgesFrom(const Json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 4 || !std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); }))
    throw SkinError{where + " must be [left, right, top, bottom]"};
  return GuiEdges{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

float numberFrom(const Json& v, const std::string& where) {
  if (!v.is_number()) throw SkinError{where + " must be a number"};
  return v.get<float>();
}

bool boolFrom(const Json& v, const std::string& where) {
  if (!v.is_boolean()) throw SkinError{where + " must be true or false"};
  return v.get<bool>();
}

// The position in names becomes the enum value, so the table must keep the enum's order. Matching
// is exact, including case, and a value that is not a string ends in the same error.
TextAnchor anchorFrom(const Json& v, const std::string& where) {
  static const char* names[] = {"upper left",  "upper center",  "upper right", "middle left", "middle center",
                                "middle right", "lower left", "lower center", "lower right"};
  if (v.is_string())
    for (int i = 0; i < 9; ++i)
      if (v.get<std::string>() == names[i]) return static_cast<TextAnchor>(i);
  throw SkinError{where + " must be one of \"upper left\" ... \"lower right\""};
}

using TextureFinder = std::function<std::shared_ptr<Texture>(const std::string&)>;

// Overwrites only the fields present in the JSON; the rest keep what st already held.
void stateFrom(const Json& v, GuiStyleState& st, const std::string& where, const TextureFinder& find) {
  if (!v.is_object()) throw SkinError{where + " must be an object"};
  for (auto it = v.begin(); it != v.end(); ++it) {
    std::string w = where + "." + it.key();
    if (it.key() == "background") {
      if (!it->is_string()) throw SkinError{w + " must be a texture name"};
      // Without a finder no texture can be resolved, so naming a background then fails like an
      // unknown texture.
      st.background = find ? find(it->get<std::string>()) : nullptr;
      if (!st.background) throw SkinError{w + ": no texture named \"" + it->get<std::string>() + "\""};
    } else if (it.key() == "backgroundColor") {
      st.backgroundColor = colorFrom(*it, w);
    } else if (it.key() == "textColor") {
      st.textColor = colorFrom(*it, w);
    } else {
      throw SkinError{where + ": unknown field \"" + it.key() + "\""};
    }
  }
}

// Applies the JSON on top of the values s arrives with. Unknown keys are errors, so a misspelt
// field is reported instead of silently ignored.
void styleFrom(const Json& v, GuiStyle& s, const std::string& where, const TextureFinder& find) {
  if (!v.is_object()) throw SkinError{where + " must be an object"};
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& k = it.key();
    std::string w = where + "." + k;
    if (k == "name") {
      if (!it->is_string()) throw SkinError{w + " must be a string"};
      s.name = it->get<std::string>();
    } else if (k == "normal") stateFrom(*it, s.normal, w, find);
    else if (k == "hover") stateFrom(*it, s.hover, w, find);
    else if (k == "active") stateFrom(*it, s.active, w, find);
    else if (k == "fontSize") s.fontSize = static_cast<int>(numberFrom(*it, w));
    else if (k == "alignment") s.alignment = anchorFrom(*it, w);
    else if (k == "wordWrap") s.wordWrap = boolFrom(*it, w);
    else if (k == "padding") s.padding = edgesFrom(*it, w);
    else if (k == "margin") s.margin = edgesFrom(*it, w);
    else if (k == "fixedWidth") s.fixedWidth = numberFrom(*it, w);
    else if (k == "fixedHeight") s.fixedHeight = numberFrom(*it, w);
    else if (k == "stretchWidth") s.stretchWidth = boolFrom(*it, w);
    else if (k == "stretchHeight") s.stretchHeight = boolFrom(*it, w);
    else throw SkinError{where + ": unknown field \"" + k + "\""};
  }
}

}  // namespace

// Returns null and fills error at the first problem found; on success error is left untouched.
std::shared_ptr<GuiSkin> GuiSkin::fromJson(const nlohmann::json& desc, const TextureFinder& findTexture, std::string& error) {
  // Starts from a copy of the default skin, so a description need only list what differs.
  auto skin = std::make_shared<GuiSkin>(*defaultSkin());
  try {
    if (!desc.is_object()) throw SkinError{"a skin must be an object"};
    for (auto it = desc.begin(); it != desc.end(); ++it) {
      const std::string& k = it.key();
      if (k == "fontSize") skin->fontSize = static_cast<int>(numberFrom(*it, k));
      else if (k == "box") styleFrom(*it, skin->box, k, findTexture);
      else if (k == "button") styleFrom(*it, skin->button, k, findTexture);
      else if (k == "label") styleFrom(*it, skin->label, k, findTexture);
      else if (k == "styles") {
        if (!it->is_array()) throw SkinError{"styles must be a list"};
        for (size_t i = 0; i < it->size(); ++i) {
          // This label already includes the description's own changes: nlohmann::json iterates
          // object keys in sorted order, so "label" is handled before "styles" wherever it stands
          // in the text.
          GuiStyle s = skin->label;  // custom styles start from the label
          // Without this the copy would still be called "label", and the check for a missing name
          // could not fire.
          s.name.clear();
          std::string w = "styles[" + std::to_string(i) + "]";
          styleFrom((*it)[i], s, w, findTexture);
          if (s.name.empty()) throw SkinError{w + " needs a \"name\""};
          skin->styles.push_back(std::move(s));
        }
      } else throw SkinError{"unknown field \"" + k + "\""};
    }
  } catch (const SkinError& e) {
    // The half-filled skin is dropped with the return, so callers never receive a partly applied
    // description.
    error = e.text;
    return nullptr;
  }
  return skin;
}

}  // namespace platform
