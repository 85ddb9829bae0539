#pragma once
// The immediate-mode GUI. Once per frame, after rendering (phase 7), the Gui module runs
// onGuiPass on every active, enabled, started component that overrides it. That one pass both
// draws and reports clicks; what it draws is kept as a list of commands that tests inspect
// and the renderer draws over the frame.
//
//   void Flashlight::onGuiPass() {
//     Gui& gui = *engine().module<Gui>();
//     if (gui.button(Rect{5, 5, 70, 60}, "Light")) toggle();
//   }
//
// Rectangles are GUI pixels: origin at the top left of the screen, y down.
//
// Before each component's pass the GUI colour (white), the skin (the default one) and the
// depth (0) are reset, so what one component sets never leaks into another. A component's
// depth orders its whole output: lower depths are drawn later, on top of higher ones, and
// hear the pointer first. Components are ordered by the depth they ended their previous
// pass with (0 the first time); equal depths draw in creation order, the later on top.
//
// Pointer: the primary button (or the primary finger) from Input. A button is clicked in the
// pass where the pointer is released inside it after being pressed inside it; the press
// belongs to the first control (in pointer order above) that it lands on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/text_anchor.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/device/screen_space.h"
#include "platform/render/text.h"  // TextAnchor
#include "platform/scene/assets.h"

namespace platform {

class Texture;

// ---- styles and skins --------------------------------------------------------------------

// TextAnchor: platform/core/text_anchor.h (shared with the text renderers).

// How drawTexture fits a picture into a rectangle.
enum class ScaleMode {
  StretchToFill,  // fill the rectangle, ignoring the picture's aspect
  ScaleAndCrop,   // fill the rectangle keeping the aspect; the overflow is cropped
  ScaleToFit,     // fit inside the rectangle keeping the aspect, centred
};

struct GuiEdges {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

// The look of a control in one state.
struct GuiStyleState {
  std::shared_ptr<Texture> background;  // stretched over the control; null: a flat fill
  Color backgroundColor{0.0f};          // the flat fill (alpha 0: none) when no background
  Color textColor{1.0f};
};

struct GuiStyle {
  std::string name;
  GuiStyleState normal;
  GuiStyleState hover;   // pointer over it
  GuiStyleState active;  // pressed on it and still held
  int fontSize = 0;      // pixels; 0 = the skin's
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  GuiEdges padding;      // between the control's edge and its content
  GuiEdges margin;       // around the control, in layout groups
  float fixedWidth = 0;  // layout: 0 = sized by content
  float fixedHeight = 0;
  bool stretchWidth = false;   // layout: takes spare width
  bool stretchHeight = false;  // layout: takes spare height
};

// A set of styles. Scene fields name one by asset ("guiskin"): content/assets/guiskin/NAME.json
//   {"fontSize": 14, "button": {...}, "label": {...}, "box": {...}, "styles": [{"name": ...}]}
// with style fields "fontSize", "alignment" ("upper left" ... "lower right"), "wordWrap",
// "padding"/"margin" ([left, right, top, bottom]), "fixedWidth", "fixedHeight",
// "stretchWidth", "stretchHeight", and "normal"/"hover"/"active" states of "background" (a
// texture name), "backgroundColor" and "textColor" ([r, g, b, a]). A style leaves out what it
// keeps from the default skin's matching style (custom styles start from the label).
class GuiSkin : public Asset {
public:
  static constexpr const char* kAssetKind = "guiskin";
  int fontSize = 13;  // pixels, for styles that leave theirs at 0
  GuiStyle box, button, label;
  std::vector<GuiStyle> styles;  // custom, by name
  // "box", "button", "label" or a custom style; nullptr when there is none of that name.
  const GuiStyle* findStyle(std::string_view name) const;

  static std::shared_ptr<const GuiSkin> defaultSkin();
  // `findTexture` resolves background names. Returns nullptr with `error` on bad data.
  static std::shared_ptr<GuiSkin> fromJson(const nlohmann::json& desc,
                                           const std::function<std::shared_ptr<Texture>(const std::string&)>& findTexture,
                                           std::string& error);
};

// ---- text metrics ------------------------------------------------------------------------

// The GUI's font measure, shared by layout and the renderer: every character advances half
// the font size, a line is 1.2 font sizes tall (rounded up to whole pixels).
float guiCharWidth(int fontSize);
float guiLineHeight(int fontSize);
// Lines of `text` as drawn: broken at '\n', and with `wrapWidth` > 0 also between words so
// that no line is wider than that (a single longer word stays whole).
std::vector<std::string> guiTextLines(std::string_view text, int fontSize, float wrapWidth);
Vec2 guiTextSize(std::string_view text, int fontSize, float wrapWidth = 0);

// ---- what a pass draws -------------------------------------------------------------------

struct GuiDrawCommand {
  enum class Kind {
    Fill,     // a flat rectangle of `color`
    Texture,  // `texture` over `rect`, the `uv` part of it, tinted by `color`
    Text,     // `text` laid out in `rect`
  };
  Kind kind = Kind::Fill;
  Rect rect;                        // GUI pixels
  Color color{1.0f};                // final colour: the style's and the GUI colour's, each clamped to 0..1, multiplied
  std::shared_ptr<Texture> texture; // Texture
  Rect uv{0, 0, 1, 1};              // Texture: the part shown, 0..1 from the texture's bottom left
  bool alphaBlend = true;           // Texture
  std::string text;                 // Text
  int fontSize = 0;                 // Text: pixels
  TextAnchor alignment = TextAnchor::UpperLeft;  // Text
  bool wordWrap = false;            // Text
  int depth = 0;                    // the drawing component's depth
  ComponentHandle owner;            // the drawing component
  std::string ownerType;            // its type name (kept for messages after it is gone)
};

// A Text command's lines with their top-left corners, as the renderer places them.
struct GuiTextLine {
  std::string text;
  Vec2 position{0.0f};  // GUI pixels
};
std::vector<GuiTextLine> layoutTextLines(const GuiDrawCommand& text);

// ---- the pass's pointer event ------------------------------------------------------------

// This frame's pointer activity as the GUI sees it. Every pass is also the repaint.
class GuiEvent {
public:
  bool isRepaint() const { return true; }
  bool isPointerDown() const { return down_ && !downUsed_; }  // went down this frame, unused
  bool isPointerUp() const { return up_ && !upUsed_; }        // went up this frame, unused
  bool pointerPresent() const { return present_; }
  Vec2 pointerPosition() const { return position_; }          // GUI pixels
  // Marks this frame's press and release as used: later controls and components ignore them.
  void consume() { downUsed_ = upUsed_ = true; }

private:
  friend class Gui;
  bool down_ = false, up_ = false, downUsed_ = false, upUsed_ = false, present_ = false;
  Vec2 position_{0.0f};
};

// Per-control layout requests (0 / empty: from the style).
struct LayoutOptions {
  float width = 0;
  float height = 0;
  std::optional<bool> expandWidth;
  std::optional<bool> expandHeight;
};

// ---- the module --------------------------------------------------------------------------

class Gui : public Module {
public:
  explicit Gui(Engine& engine);
  ~Gui() override;
  void guiPass() override;

  // ---- controls at a rectangle (call from onGuiPass) ----
  void label(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
  void label(const Rect& r, const std::shared_ptr<Texture>& image, const GuiStyle* style = nullptr);
  // True in the pass where a press that began inside it is released inside it.
  bool button(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
  bool button(const Rect& r, const std::shared_ptr<Texture>& image, const GuiStyle* style = nullptr);
  void box(const Rect& r, std::string_view text = {}, const GuiStyle* style = nullptr);
  // The next button drawn shows its hover look whatever the pointer does: the keys' or a
  // game controller's focus is on it.
  void focusNext() { focusNext_ = true; }
  // `imageAspect` > 0 overrides the texture's own width / height.
  void drawTexture(const Rect& r, const std::shared_ptr<Texture>& texture, ScaleMode mode = ScaleMode::StretchToFill,
                   bool alphaBlend = true, float imageAspect = 0);

  // ---- automatic layout (call from onGuiPass; areas and groups must balance) ----
  // An area is a vertical group filling `r`; controls inside are placed top to bottom.
  void beginArea(const Rect& r, const GuiStyle* style = nullptr);
  void endArea();
  void beginHorizontal(const GuiStyle* style = nullptr);
  void endHorizontal();
  void beginVertical(const GuiStyle* style = nullptr);
  void endVertical();
  void space(float pixels);  // along the group's direction
  void flexibleSpace();      // takes an equal share of the group's spare length
  void layoutLabel(std::string_view text, const GuiStyle* style = nullptr, const LayoutOptions& o = {});
  void layoutLabel(const std::shared_ptr<Texture>& image, const GuiStyle* style = nullptr, const LayoutOptions& o = {});
  bool layoutButton(std::string_view text, const GuiStyle* style = nullptr, const LayoutOptions& o = {});
  bool layoutButton(const std::shared_ptr<Texture>& image, const GuiStyle* style = nullptr, const LayoutOptions& o = {});
  void layoutBox(std::string_view text, const GuiStyle* style = nullptr, const LayoutOptions& o = {});

  // ---- pass state (reset before each component's pass) ----
  Color color() const { return color_; }  // multiplies everything drawn, alpha included
  void setColor(Color c) { color_ = c; }
  int depth() const { return depth_; }
  void setDepth(int d) { depth_ = d; }
  const GuiSkin& skin() const { return *skin_; }
  void setSkin(std::shared_ptr<const GuiSkin> skin);  // nullptr: the default skin
  GuiEvent& event() { return event_; }

  // Screen size in pixels (the Device's when there is one).
  Vec2 screenSize() const;

  // ---- results ----
  // Everything the last pass drew, in drawing order (first drawn first, lowest on screen).
  const std::vector<GuiDrawCommand>& drawList() const { return drawList_; }
  int64_t passFrame() const { return passFrame_; }  // frame of the last pass

private:
  struct Layout;
  struct ControlKey {
    uint32_t index = 0, generation = 0;
    int serial = 0;
    bool operator==(const ControlKey&) const = default;
  };

  bool inPass(const char* what);
  void runComponent(Component& c);
  ControlKey nextKey();
  const GuiStyleState& stateFor(const GuiStyle& s, bool hover, bool active) const;
  const GuiStyle& styleOr(const GuiStyle* s, const GuiStyle& fallback) const { return s ? *s : fallback; }
  int fontSizeOf(const GuiStyle& s) const { return s.fontSize > 0 ? s.fontSize : skin_->fontSize; }
  Color tint(Color c) const;
  // Draws a control's background, then its text or picture inside the padding.
  void drawControl(const Rect& r, const GuiStyle& s, const GuiStyleState& st, std::string_view text,
                   const std::shared_ptr<Texture>* image);
  void emitBackground(const Rect& r, const GuiStyleState& st);
  void emitText(const Rect& content, const GuiStyle& s, const GuiStyleState& st, std::string_view text);
  void emitImage(const Rect& content, const std::shared_ptr<Texture>& image);
  bool pressLogic(const ControlKey& key, std::optional<Rect> hitRect, bool& hover, bool& active);
  void layoutControl(std::string_view text, const std::shared_ptr<Texture>* image, const GuiStyle& s,
                     const LayoutOptions& o, bool interactive, bool& clicked);
  void closeOpenLayouts(Component& c);
  void openScreenAreaIfNone();

  Engine& engine_;
  bool inPass_ = false;
  int64_t passFrame_ = -1;

  // Per-component pass state.
  Color color_{1.0f};
  int depth_ = 0;
  std::shared_ptr<const GuiSkin> skin_;
  Component* current_ = nullptr;
  int serial_ = 0;
  std::vector<GuiDrawCommand> out_;  // the current component's commands
  std::unique_ptr<Layout> layout_;

  GuiEvent event_;
  std::optional<ControlKey> active_;  // the control that owns the current press
  bool focusNext_ = false;
  bool pointerHeld_ = false;

  // Remembered between passes, keyed by component slot.
  struct Remembered {
    uint32_t generation = 0;
    int depth = 0;
    std::vector<Rect> layoutRects;  // per layout node, from the last pass
    int64_t frame = 0;
  };
  std::unordered_map<uint32_t, Remembered> remembered_;

  std::vector<GuiDrawCommand> drawList_;
  std::unordered_map<std::string, bool> warned_;
};

// Adds the Gui module (once) and registers the "guiskin" asset kind.
Gui& installGui(Engine& engine);

}  // namespace platform
