// The GUI pass: running components' onGuiPass in depth order, controls, clicks, and automatic
// layout.

#include "platform/gui/gui.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/object.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/render/texture.h"

namespace platform {

// ---- layout ------------------------------------------------------------------------------
//
// Controls inside an area are recorded as a tree while the component's code runs; their draw
// commands go out at once and get their rectangles when the area ends. A layout button tests
// the pointer against where it was placed in the previous pass, which is where the player saw
// it.

struct Gui::Layout {
  // Only a Group has kids. Space is a fixed gap along its parent's direction, and Flexible has no
  // size of its own and lives off the parent's spare length.
  enum class Kind { Group, Leaf, Space, Flexible };
  // How a draw command follows its node's rectangle.
  enum class Fit { Whole, Content, Image };
  // Ties one entry of the component's out_ list to a node, so endArea can write the rectangle in
  // once it is known. The command is held by index because out_ can reallocate while the pass goes
  // on adding to it.
  struct Patch {
    size_t command;
    Fit fit;
    float aspect;  // Image
  };
  // Parent and kids are indices into `nodes`, not pointers, because the vector moves its elements
  // as it grows. The same holds for a Node reference: take it after add(), not before.
  struct Node {
    Kind kind = Kind::Leaf;
    bool horizontal = false;
    int parent = -1;
    std::vector<int> kids;
    GuiEdges padding, margin;
    // 0 means sized by content. A fixed size covers the whole control, padding included, but not
    // the margin.
    float fixedW = 0, fixedH = 0;
    bool stretchW = false, stretchH = false;
    Vec2 content{0.0f};  // unwrapped content size (leaves)
    std::string wrapText;  // word-wrapped text: its height follows the width
    int fontSize = 0;
    float space = 0;
    // prefW and prefH exclude the margin, which the parent adds when it sums its kids. `w` is the
    // final width from assignW; the final height goes straight into `rect`.
    float prefW = 0, prefH = 0, w = 0;
    Rect rect;
    std::vector<Patch> patches;
  };
  std::vector<Node> nodes;  // every node of the component's pass, all areas
  std::vector<int> open;    // groups not yet ended, innermost last
  int root = -1;
  bool implicitArea = false;  // opened by a layout call outside any area: the whole screen
  Rect area;

  // Appends a node under the innermost open group and returns its index. Kids therefore stand in
  // call order, which is also their order on screen. A new group has to be added before it is
  // pushed on `open`, so that its parent is the group around it.
  int add(Node n) {
    n.parent = open.empty() ? -1 : open.back();
    nodes.push_back(std::move(n));
    int i = static_cast<int>(nodes.size()) - 1;
    if (nodes[i].parent >= 0) nodes[nodes[i].parent].kids.push_back(i);
    return i;
  }
  bool parentHorizontal(int i) const { return nodes[i].parent >= 0 && nodes[nodes[i].parent].horizontal; }
  // A flexible space stretches only along its parent's direction: in a row it takes width, in a
  // column height. Other nodes go by their own flag.
  bool stretchesW(int i) const {
    const Node& n = nodes[i];
    return n.kind == Kind::Flexible ? parentHorizontal(i) : n.stretchW;
  }
  bool stretchesH(int i) const {
    const Node& n = nodes[i];
    return n.kind == Kind::Flexible ? !parentHorizontal(i) : n.stretchH;
  }

  // First step of solve(): preferred widths, from the leaves up. Wrapping text counts here with
  // its unwrapped width; assignW may narrow it afterwards.
  void measureW(int i) {
    Node& n = nodes[i];
    switch (n.kind) {
      case Kind::Leaf: n.prefW = n.fixedW > 0 ? n.fixedW : n.content.x + n.padding.horizontal(); break;
      case Kind::Space: n.prefW = parentHorizontal(i) ? n.space : 0; break;
      case Kind::Flexible: n.prefW = 0; break;
      case Kind::Group: {
        float w = 0;
        for (int k : n.kids) {
          measureW(k);
          float kw = nodes[k].prefW + nodes[k].margin.horizontal();
          // A row adds its kids up, a column is as wide as its widest kid. Kids of 30 and 50 with
          // 4 of horizontal margin each need 88 in a row and 54 in a column.
          w = n.horizontal ? w + kw : std::max(w, kw);
        }
        n.prefW = n.fixedW > 0 ? n.fixedW : w + n.padding.horizontal();
        break;
      }
    }
  }

  // Second step: final widths, from the root down. It reads the prefW of the kids, so measureW
  // must have run on the whole tree.
  void assignW(int i, float width) {
    Node& n = nodes[i];
    n.w = width;
    if (n.kind != Kind::Group) return;
    const float inner = width - n.padding.horizontal();
    if (n.horizontal) {
      float used = 0;
      int stretchers = 0;
      for (int k : n.kids) {
        used += nodes[k].prefW + nodes[k].margin.horizontal();
        if (stretchesW(k)) ++stretchers;
      }
      // Spare width is split equally among the stretching kids, on top of their preferred widths.
      // With 300 inside and kids of 50, 50 and a flexible space, 200 is spare and the space gets
      // it all. When the kids need more than there is, the share is 0 and nobody shrinks: the row
      // runs over its edge.
      const float share = stretchers > 0 && inner > used ? (inner - used) / static_cast<float>(stretchers) : 0;
      for (int k : n.kids) assignW(k, nodes[k].prefW + (stretchesW(k) ? share : 0));
    } else {
      for (int k : n.kids) {
        float room = inner - nodes[k].margin.horizontal();
        // In a column a kid that does not stretch is cut down to the room available. This is what
        // makes long text wrap: a label 500 wide in a column of 200 without margins gets 200, and
        // measureH then counts its lines at that width.
        assignW(k, stretchesW(k) ? room : std::min(nodes[k].prefW, room));
      }
    }
  }

  // Third step: preferred heights, from the leaves up. It needs the `w` set by assignW, since the
  // height of wrapped text depends on the width it got.
  void measureH(int i) {
    Node& n = nodes[i];
    switch (n.kind) {
      case Kind::Leaf:
        // A fixed height wins over everything, then wrapped text is measured at the final width
        // less padding, and the rest uses the content size taken when the control was recorded.
        if (n.fixedH > 0) n.prefH = n.fixedH;
        else if (!n.wrapText.empty()) n.prefH = guiTextSize(n.wrapText, n.fontSize, n.w - n.padding.horizontal()).y + n.padding.vertical();
        else n.prefH = n.content.y + n.padding.vertical();
        break;
      case Kind::Space: n.prefH = parentHorizontal(i) ? 0 : n.space; break;
      case Kind::Flexible: n.prefH = 0; break;
      case Kind::Group: {
        float h = 0;
        for (int k : n.kids) {
          measureH(k);
          float kh = nodes[k].prefH + nodes[k].margin.vertical();
          h = n.horizontal ? std::max(h, kh) : h + kh;
        }
        n.prefH = n.fixedH > 0 ? n.fixedH : h + n.padding.vertical();
        break;
      }
    }
  }

  // Last step: writes the rectangles, from the root down. The caller passes a position with the
  // margin already added and the final height; the width comes from `w`.
  void place(int i, float x, float y, float height) {
    Node& n = nodes[i];
    n.rect = Rect{x, y, n.w, height};
    if (n.kind != Kind::Group) return;
    const float innerH = height - n.padding.vertical();
    float cx = x + n.padding.left, cy = y + n.padding.top;
    if (n.horizontal) {
      for (int k : n.kids) {
        Node& c = nodes[k];
        // In a row, a kid that does not stretch keeps its preferred height and sits at the top of
        // the row.
        float h = stretchesH(k) ? innerH - c.margin.vertical() : c.prefH;
        place(k, cx + c.margin.left, cy + c.margin.top, h);
        cx += c.margin.horizontal() + c.w;
      }
    } else {
      float used = 0;
      int stretchers = 0;
      for (int k : n.kids) {
        used += nodes[k].prefH + nodes[k].margin.vertical();
        if (stretchesH(k)) ++stretchers;
      }
      // The vertical counterpart of the share in assignW. Two labels 20 tall with a flexible space
      // between them, in an area 400 tall without padding or margins, leave 360 for the space, so
      // the second label starts at 380.
      const float share = stretchers > 0 && innerH > used ? (innerH - used) / static_cast<float>(stretchers) : 0;
      for (int k : n.kids) {
        Node& c = nodes[k];
        float h = c.prefH + (stretchesH(k) ? share : 0);
        place(k, cx + c.margin.left, cy + c.margin.top, h);
        cy += c.margin.vertical() + h;
      }
    }
  }

  // The order matters: widths must be final before heights are measured, because of wrapped text.
  // The root takes the area's size whatever its content prefers.
  void solve() {
    measureW(root);
    assignW(root, area.width);
    measureH(root);
    place(root, area.x, area.y, area.height);
  }
};

namespace {

// The size stops at 0, so padding larger than the rectangle gives an empty content area and not a
// negative one.
Rect inset(const Rect& r, const GuiEdges& e) {
  return Rect{r.x + e.left, r.y + e.top, std::max(0.0f, r.width - e.horizontal()), std::max(0.0f, r.height - e.vertical())};
}

Color clamp01(Color c) { return glm::clamp(c, Color(0.0f), Color(1.0f)); }

// A missing texture or one of zero height counts as square, which avoids dividing by zero.
float aspectOf(const std::shared_ptr<Texture>& t) {
  return t && t->height() > 0 ? static_cast<float>(t->width()) / static_cast<float>(t->height()) : 1.0f;
}

// A picture of `aspect` (width / height) fitted inside `r`, centred.
Rect fitInside(const Rect& r, float aspect) {
  // Tries the full width first and falls back to the full height when the result is too tall.
  // Aspect 1 in a 200 by 100 rectangle first gives 200 by 200, then 100 by 100, moved 50 to the
  // right to centre it.
  if (r.width <= 0 || r.height <= 0 || aspect <= 0) return r;
  float w = r.width, h = r.width / aspect;
  if (h > r.height) {
    h = r.height;
    w = h * aspect;
  }
  return Rect{r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

}  // namespace

// ---- the module --------------------------------------------------------------------------

Gui::Gui(Engine& engine) : engine_(engine), skin_(GuiSkin::defaultSkin()), layout_(std::make_unique<Layout>()) {}
// Defined here because the header only declares Layout, and destroying the unique_ptr to it needs
// the full type.
Gui::~Gui() = default;

Vec2 Gui::screenSize() const {
  if (Device* d = engine_.module<Device>()) return Vec2(d->screenWidth(), d->screenHeight());
  return Vec2(engine_.config().screenWidth, engine_.config().screenHeight);
}

// Null is replaced by the default skin because skin(), fontSizeOf and the controls dereference
// skin_ without a check.
void Gui::setSkin(std::shared_ptr<const GuiSkin> skin) { skin_ = skin ? std::move(skin) : GuiSkin::defaultSkin(); }

// Runs each component in pointer order, collects its commands, then sorts them into drawing order.
// The two orders run opposite ways: the component on top must hear the pointer first but be drawn
// last. Each component's output stays in one block, so components never interleave on screen.
void Gui::guiPass() {
  passFrame_ = engine_.time().frameCount;

  // This frame's pointer, in GUI pixels.
  event_ = GuiEvent{};
  pointerHeld_ = false;
  // Without an Input module the event keeps its defaults: no pointer is present and no button can
  // be pressed.
  if (Input* in = engine_.module<Input>()) {
    event_.present_ = in->pointerPresent();
    event_.position_ = screenToGuiPoint(in->pointerPosition(), screenSize().y);
    event_.down_ = in->pointerButtonDown(0);
    event_.up_ = in->pointerButtonUp(0);
    pointerHeld_ = in->pointerButton(0);
  }

  // The components, top first: lowest remembered depth, and among equals the later created.
  struct Entry {
    ComponentHandle handle;
    int depth;
    size_t order;
  };
  std::vector<Entry> entries;
  engine_.forEachWithMoment(kMomentGuiPass, [&](Component& c) {
    if (!c.isStarted()) return;
    // Component slots are reused, so the generation must match too. Otherwise a new component
    // would inherit the depth of the one that held its slot before.
    auto it = remembered_.find(c.handle().raw().index);
    int d = (it != remembered_.end() && it->second.generation == c.handle().raw().generation) ? it->second.depth : 0;
    entries.push_back(Entry{c.handle(), d, entries.size()});
  });
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // With A and B created in that order at depth 0 and C at depth -1, the pass runs C, B, A. The
    // drawing sort below turns this into A, B, C.
    return a.depth != b.depth ? a.depth < b.depth : a.order > b.order;
  });

  struct Output {
    int depth;
    size_t order;
    std::vector<GuiDrawCommand> commands;
  };
  std::vector<Output> outputs;
  std::unordered_map<uint32_t, Remembered> keep;
  inPass_ = true;
  for (const Entry& e : entries) {
    Component* c = e.handle.get();
    // Looked up again at its turn, because a component that ran earlier in this pass may have
    // destroyed or disabled this one.
    if (!c || c->isDestroyed() || !c->isActiveAndEnabled()) continue;
    runComponent(*c);
    // Most components with a GUI pass draw nothing in most frames (a monster's label that is
    // off): one that left the defaults and drew nothing has nothing to remember or show, and
    // a thousand of them must not cost a thousand map entries a frame.
    if (depth_ == 0 && layout_->nodes.empty() && out_.empty()) continue;
    Remembered& r = keep[e.handle.raw().index];
    r.generation = e.handle.raw().generation;
    r.depth = depth_;
    r.frame = passFrame_;
    // Saved in node order: layoutControl finds a control's rectangle in the next pass by its node
    // index.
    for (const auto& n : layout_->nodes) r.layoutRects.push_back(n.rect);
    // The whole output takes the depth the component ended with, including commands sent out
    // before it called setDepth.
    for (auto& cmd : out_) cmd.depth = depth_;
    outputs.push_back(Output{depth_, e.order, std::move(out_)});
    out_.clear();
  }
  inPass_ = false;
  current_ = nullptr;
  // Replaced only after all components have run, since layoutControl reads last pass's rectangles
  // from it meanwhile. The swap also drops the entries of components that did not run or left
  // nothing to remember.
  remembered_ = std::move(keep);

  // Drawing order: highest depth first; equal depths in creation order.
  std::stable_sort(outputs.begin(), outputs.end(), [](const Output& a, const Output& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
  });
  drawList_.clear();
  for (auto& o : outputs)
    for (auto& cmd : o.commands) drawList_.push_back(std::move(cmd));

  // A release ends the press wherever it happened; a press nobody took belongs to no one.
  if (event_.up_ || !pointerHeld_) active_.reset();
}

// Resets everything a component can change, so colour, depth, skin or an unused focus request does
// not reach the next one. Restarting serial_ at 0 lets a button get the same key in every pass as
// long as the component makes the same buttons in the same order; a press held over several frames
// depends on that.
void Gui::runComponent(Component& c) {
  current_ = &c;
  color_ = Color(1.0f);
  depth_ = 0;
  skin_ = GuiSkin::defaultSkin();
  serial_ = 0;
  focusNext_ = false;
  out_.clear();
  *layout_ = Layout{};
  c.onGuiPass();
  closeOpenLayouts(c);
}

// An area opened implicitly has no matching end call, so closing it here is normal. Anything else
// still open is reported as an error and then closed from the inside out, so that its controls
// still get their rectangles.
void Gui::closeOpenLayouts(Component& c) {
  if (layout_->open.empty()) return;
  if (layout_->implicitArea && layout_->open.size() == 1) {
    endArea();
    return;
  }
  engine_.log().error("GUI: " + c.typeName() + " left " + std::to_string(layout_->open.size()) +
                          " layout group(s) open at the end of its pass",
                      c.object().handle());
  while (!layout_->open.empty()) {
    if (layout_->open.size() == 1) endArea();
    else layout_->open.pop_back();
  }
}

// Guard at the start of the public drawing and layout calls, which need current_. The error is
// logged once per call name, not every frame.
bool Gui::inPass(const char* what) {
  if (inPass_ && current_) return true;
  if (warned_.emplace(what, true).second)
    engine_.log().error(std::string("GUI: ") + what + " called outside the GUI pass; nothing is drawn");
  return false;
}

// Identifies a button by its component and its number among that component's buttons. The
// generation keeps a press from passing to a new component in the same slot.
Gui::ControlKey Gui::nextKey() {
  auto raw = current_->handle().raw();
  return ControlKey{raw.index, raw.generation, serial_++};
}

// Both factors are clamped before multiplying, so the result stays within 0..1 and a GUI colour
// above 1 cannot brighten: a style value of 0.5 under a GUI colour of 2 stays 0.5.
Color Gui::tint(Color c) const { return clamp01(c) * clamp01(color_); }

const GuiStyleState& Gui::stateFor(const GuiStyle& s, bool hover, bool active) const {
  if (active) return s.active;
  if (hover) return s.hover;
  return s.normal;
}

// Sends out at most one command; a texture wins over the flat colour. With neither, nothing is
// added, so callers that need patches compare the size of out_ before and after instead of
// assuming a command.
void Gui::emitBackground(const Rect& r, const GuiStyleState& st) {
  GuiDrawCommand cmd;
  cmd.rect = r;
  cmd.owner = current_->handle();
  cmd.ownerType = current_->typeName();
  if (st.background) {
    cmd.kind = GuiDrawCommand::Kind::Texture;
    cmd.texture = st.background;
    cmd.color = tint(Color(1.0f));
  } else if (st.backgroundColor.a > 0) {
    cmd.kind = GuiDrawCommand::Kind::Fill;
    cmd.color = tint(st.backgroundColor);
  } else {
    return;
  }
  out_.push_back(std::move(cmd));
}

void Gui::emitText(const Rect& content, const GuiStyle& s, const GuiStyleState& st, std::string_view text) {
  if (text.empty()) return;
  GuiDrawCommand cmd;
  cmd.kind = GuiDrawCommand::Kind::Text;
  cmd.rect = content;
  cmd.color = tint(st.textColor);
  // Copied, because the command outlives the caller's string: it stays in the draw list after the
  // pass.
  cmd.text = std::string(text);
  cmd.fontSize = fontSizeOf(s);
  cmd.alignment = s.alignment;
  cmd.wordWrap = s.wordWrap;
  cmd.owner = current_->handle();
  cmd.ownerType = current_->typeName();
  out_.push_back(std::move(cmd));
}

void Gui::emitImage(const Rect& content, const std::shared_ptr<Texture>& image) {
  if (!image) return;
  GuiDrawCommand cmd;
  cmd.kind = GuiDrawCommand::Kind::Texture;
  cmd.rect = fitInside(content, aspectOf(image));
  cmd.texture = image;
  cmd.color = tint(Color(1.0f));
  cmd.owner = current_->handle();
  cmd.ownerType = current_->typeName();
  out_.push_back(std::move(cmd));
}

// A non-null `image` selects the picture path even when the texture it points to is null; then
// only the background is drawn.
void Gui::drawControl(const Rect& r, const GuiStyle& s, const GuiStyleState& st, std::string_view text,
                      const std::shared_ptr<Texture>* image) {
  emitBackground(r, st);
  Rect content = inset(r, s.padding);
  if (image) emitImage(content, *image);
  else emitText(content, s, st, text);
}

// The press logic shared by every button. `hitRect` is where the control is (empty for a
// layout control placed for the first time).
bool Gui::pressLogic(const ControlKey& key, std::optional<Rect> hitRect, bool& hover, bool& active) {
  // A control with no known rectangle is never inside, so it cannot take a press.
  const bool inside = hitRect && event_.present_ && hitRect->contains(event_.position_);
  if (inside && event_.isPointerDown()) {
    // Claims the press for this control and marks it used, so a control that runs later under the
    // same point ignores it. active_ then holds the key across passes until guiPass clears it on
    // release.
    active_ = key;
    event_.downUsed_ = true;
  }
  const bool mine = active_ && *active_ == key;
  bool clicked = false;
  // Only the owner of the press consumes the release, and it counts as a click only if the pointer
  // is still inside. Dragging off before letting go cancels it. A press and release within one
  // frame still click, because the claim above comes first.
  if (mine && event_.isPointerUp()) {
    event_.upUsed_ = true;
    clicked = inside;
  }
  active = mine && pointerHeld_;
  // While one control holds a press, the others show no hover.
  hover = inside && (!active_ || mine);
  return clicked;
}

void Gui::label(const Rect& r, std::string_view text, const GuiStyle* style) {
  if (!inPass("label")) return;
  const GuiStyle& s = styleOr(style, skin_->label);
  drawControl(r, s, s.normal, text, nullptr);
}

void Gui::label(const Rect& r, const std::shared_ptr<Texture>& image, const GuiStyle* style) {
  if (!inPass("label")) return;
  const GuiStyle& s = styleOr(style, skin_->label);
  drawControl(r, s, s.normal, {}, &image);
}

void Gui::box(const Rect& r, std::string_view text, const GuiStyle* style) {
  if (!inPass("box")) return;
  const GuiStyle& s = styleOr(style, skin_->box);
  drawControl(r, s, s.normal, text, nullptr);
}

bool Gui::button(const Rect& r, std::string_view text, const GuiStyle* style) {
  if (!inPass("button")) return false;
  const GuiStyle& s = styleOr(style, skin_->button);
  bool hover = false, active = false;
  // Runs before drawing, so the look already reflects this frame's pointer.
  bool clicked = pressLogic(nextKey(), r, hover, active);
  hover = hover || std::exchange(focusNext_, false);
  drawControl(r, s, stateFor(s, hover, active), text, nullptr);
  return clicked;
}

bool Gui::button(const Rect& r, const std::shared_ptr<Texture>& image, const GuiStyle* style) {
  if (!inPass("button")) return false;
  const GuiStyle& s = styleOr(style, skin_->button);
  bool hover = false, active = false;
  bool clicked = pressLogic(nextKey(), r, hover, active);
  hover = hover || std::exchange(focusNext_, false);
  drawControl(r, s, stateFor(s, hover, active), {}, &image);
  return clicked;
}

void Gui::drawTexture(const Rect& r, const std::shared_ptr<Texture>& texture, ScaleMode mode, bool alphaBlend,
                      float imageAspect) {
  if (!inPass("drawTexture") || !texture) return;
  GuiDrawCommand cmd;
  cmd.kind = GuiDrawCommand::Kind::Texture;
  cmd.texture = texture;
  cmd.color = tint(Color(1.0f));
  cmd.alphaBlend = alphaBlend;
  cmd.owner = current_->handle();
  cmd.ownerType = current_->typeName();
  // A caller's aspect also serves when the picture should be treated as having other proportions
  // than its pixels.
  const float aspect = imageAspect > 0 ? imageAspect : aspectOf(texture);
  cmd.rect = r;
  if (mode == ScaleMode::ScaleToFit) {
    cmd.rect = fitInside(r, aspect);
  } else if (mode == ScaleMode::ScaleAndCrop && r.width > 0 && r.height > 0) {
    // Show the middle part of the picture that has the rectangle's aspect.
    const float rectAspect = r.width / r.height;
    if (rectAspect > aspect) {
      // The rectangle is wider than the picture, so the full width shows and the top and bottom
      // are cut. Aspect 1 in a 200 by 100 rectangle gives v = 0.5: the middle half, starting at
      // 0.25.
      float v = aspect / rectAspect;
      cmd.uv = Rect{0, (1 - v) * 0.5f, 1, v};
    } else {
      // The rectangle is narrower, so the sides are cut. Aspect 2 in a square gives u = 0.5,
      // starting at 0.25. `aspect` is above 0 here, as it is at least rectAspect.
      float u = rectAspect / aspect;
      cmd.uv = Rect{(1 - u) * 0.5f, 0, u, 1};
    }
  }
  out_.push_back(std::move(cmd));
}

// ---- layout calls ------------------------------------------------------------------------

void Gui::beginArea(const Rect& r, const GuiStyle* style) {
  if (!inPass("beginArea")) return;
  Layout& L = *layout_;
  // An implicit area with no group open inside it makes way for the explicit one. With a group
  // still open it counts as nesting and is refused below.
  if (L.implicitArea && L.open.size() == 1) endArea();
  if (!L.open.empty()) {
    engine_.log().error("GUI: " + current_->typeName() + " began an area inside another; areas do not nest",
                        current_->object().handle());
    return;
  }
  Layout::Node n;
  n.kind = Layout::Kind::Group;
  if (style) n.padding = style->padding;
  int i = L.add(std::move(n));
  L.root = i;
  L.area = r;
  L.implicitArea = false;
  L.open.push_back(i);
  if (style) {
    size_t before = out_.size();
    emitBackground(r, style->normal);
    // The patches hold whatever emitBackground added, possibly nothing.
    for (size_t c = before; c < out_.size(); ++c) L.nodes[i].patches.push_back({c, Layout::Fit::Whole, 0});
  }
}

// Layout calls outside any area place their controls over the whole screen, in an area that
// closes when the next area begins or the component's pass ends.
void Gui::openScreenAreaIfNone() {
  if (!layout_->open.empty()) return;
  Vec2 s = screenSize();
  beginArea(Rect{0, 0, s.x, s.y});
  // Set after beginArea, which clears it.
  layout_->implicitArea = true;
}

// Solves the area and writes the rectangles into the commands already sent out. Groups still open
// are reported but the area is laid out anyway; with no area open there is nothing to solve.
void Gui::endArea() {
  if (!inPass("endArea")) return;
  Layout& L = *layout_;
  if (L.open.size() != 1) {
    engine_.log().error("GUI: " + current_->typeName() + " ended an area " +
                            (L.open.empty() ? std::string("that was never begun") : "with groups still open"),
                        current_->object().handle());
    if (L.open.empty()) return;
  }
  L.open.clear();
  L.implicitArea = false;
  L.solve();
  // Give the commands their places.
  for (size_t i = static_cast<size_t>(L.root); i < L.nodes.size(); ++i) {
    const Layout::Node& n = L.nodes[i];
    for (const Layout::Patch& p : n.patches) {
      GuiDrawCommand& cmd = out_[p.command];
      switch (p.fit) {
        case Layout::Fit::Whole: cmd.rect = n.rect; break;
        case Layout::Fit::Content: cmd.rect = inset(n.rect, n.padding); break;
        case Layout::Fit::Image: cmd.rect = fitInside(inset(n.rect, n.padding), p.aspect); break;
      }
    }
  }
}

void Gui::beginHorizontal(const GuiStyle* style) {
  if (!inPass("beginHorizontal")) return;
  openScreenAreaIfNone();
  Layout& L = *layout_;
  Layout::Node n;
  n.kind = Layout::Kind::Group;
  n.horizontal = true;
  // By default a group takes the full width of a column, and shares the spare width when it is
  // inside a row.
  n.stretchW = true;
  if (style) {
    n.padding = style->padding;
    n.margin = style->margin;
    n.fixedW = style->fixedWidth;
    n.fixedH = style->fixedHeight;
  }
  int i = L.add(std::move(n));
  L.open.push_back(i);
  if (style) {
    size_t before = out_.size();
    // The rectangle is not known yet; endArea fills it in through the patch.
    emitBackground(Rect{}, style->normal);
    for (size_t c = before; c < out_.size(); ++c) L.nodes[i].patches.push_back({c, Layout::Fit::Whole, 0});
  }
}

void Gui::endHorizontal() {
  if (!inPass("endHorizontal")) return;
  Layout& L = *layout_;
  // The first entry of `open` is the area itself, so at least two are needed for a group to end.
  // The direction must match as well, and a mismatched call leaves the open groups as they were.
  if (L.open.size() < 2 || !L.nodes[L.open.back()].horizontal) {
    engine_.log().error("GUI: " + current_->typeName() + " ended a horizontal group it had not begun",
                        current_->object().handle());
    return;
  }
  L.open.pop_back();
}

void Gui::beginVertical(const GuiStyle* style) {
  if (!inPass("beginVertical")) return;
  openScreenAreaIfNone();
  Layout& L = *layout_;
  Layout::Node n;
  n.kind = Layout::Kind::Group;
  n.stretchW = true;
  if (style) {
    n.padding = style->padding;
    n.margin = style->margin;
    n.fixedW = style->fixedWidth;
    n.fixedH = style->fixedHeight;
  }
  int i = L.add(std::move(n));
  L.open.push_back(i);
  if (style) {
    size_t before = out_.size();
    emitBackground(Rect{}, style->normal);
    for (size_t c = before; c < out_.size(); ++c) L.nodes[i].patches.push_back({c, Layout::Fit::Whole, 0});
  }
}

void Gui::endVertical() {
  if (!inPass("endVertical")) return;
  Layout& L = *layout_;
  // The area's root is also a vertical group, which is why the size check is needed here: without
  // it this call could pop the area and endArea would find nothing open.
  if (L.open.size() < 2 || L.nodes[L.open.back()].horizontal) {
    engine_.log().error("GUI: " + current_->typeName() + " ended a vertical group it had not begun",
                        current_->object().handle());
    return;
  }
  L.open.pop_back();
}

void Gui::space(float pixels) {
  if (!inPass("space")) return;
  openScreenAreaIfNone();
  Layout::Node n;
  n.kind = Layout::Kind::Space;
  n.space = pixels;
  layout_->add(std::move(n));
}

void Gui::flexibleSpace() {
  if (!inPass("flexibleSpace")) return;
  openScreenAreaIfNone();
  Layout::Node n;
  n.kind = Layout::Kind::Flexible;
  layout_->add(std::move(n));
}

// Shared by labels, boxes and buttons in a layout. It records a leaf for solve(), tests the
// pointer against last pass's rectangle, and sends out the commands with that rectangle as a
// stopgap until endArea patches them.
void Gui::layoutControl(std::string_view text, const std::shared_ptr<Texture>* image, const GuiStyle& s,
                        const LayoutOptions& o, bool interactive, bool& clicked) {
  openScreenAreaIfNone();
  Layout& L = *layout_;
  Layout::Node n;
  n.kind = Layout::Kind::Leaf;
  n.padding = s.padding;
  n.margin = s.margin;
  n.fontSize = fontSizeOf(s);
  n.fixedW = o.width > 0 ? o.width : s.fixedWidth;
  n.fixedH = o.height > 0 ? o.height : s.fixedHeight;
  // An explicit option wins. Otherwise a fixed width turns off the style's stretching, and only a
  // control without one follows the style.
  n.stretchW = o.expandWidth.value_or(n.fixedW > 0 ? false : s.stretchWidth);
  n.stretchH = o.expandHeight.value_or(n.fixedH > 0 ? false : s.stretchHeight);
  if (image) {
    n.content = *image ? Vec2((*image)->width(), (*image)->height()) : Vec2(0.0f);
  } else {
    n.content = guiTextSize(text, n.fontSize);
    // Kept only for wrapping styles; its presence is what tells measureH to measure the text again
    // at the final width.
    if (s.wordWrap) n.wrapText = std::string(text);
  }
  const int index = L.add(std::move(n));

  // Where the player saw it last pass.
  std::optional<Rect> seen;
  auto it = remembered_.find(current_->handle().raw().index);
  // Fails for a component's first layout pass, for a reused slot and for a node beyond last pass's
  // count. The control is then drawn but cannot be pressed until the next pass.
  if (it != remembered_.end() && it->second.generation == current_->handle().raw().generation &&
      static_cast<size_t>(index) < it->second.layoutRects.size())
    seen = it->second.layoutRects[static_cast<size_t>(index)];

  bool hover = false, active = false;
  // For a label or box nextKey() is not even called, so they use up no serial and adding one does
  // not shift the keys of the buttons after it.
  clicked = interactive && pressLogic(nextKey(), seen, hover, active);
  const GuiStyleState& st = interactive ? stateFor(s, hover, active) : s.normal;

  const Rect r = seen.value_or(Rect{});
  // b0 and b1 split the new commands into background and content, which follow the node's
  // rectangle in different ways.
  const size_t b0 = out_.size();
  emitBackground(r, st);
  const size_t b1 = out_.size();
  const Rect content = inset(r, s.padding);
  if (image) emitImage(content, *image);
  else emitText(content, s, st, text);
  Layout::Node& node = L.nodes[static_cast<size_t>(index)];
  for (size_t c = b0; c < b1; ++c) node.patches.push_back({c, Layout::Fit::Whole, 0});
  for (size_t c = b1; c < out_.size(); ++c)
    node.patches.push_back({c, image ? Layout::Fit::Image : Layout::Fit::Content, image ? aspectOf(*image) : 0});
}

void Gui::layoutLabel(std::string_view text, const GuiStyle* style, const LayoutOptions& o) {
  if (!inPass("layoutLabel")) return;
  // Needs no initial value: layoutControl assigns it on every call, and false when the control is
  // not interactive.
  bool clicked;
  layoutControl(text, nullptr, styleOr(style, skin_->label), o, false, clicked);
}

void Gui::layoutLabel(const std::shared_ptr<Texture>& image, const GuiStyle* style, const LayoutOptions& o) {
  if (!inPass("layoutLabel")) return;
  bool clicked;
  layoutControl({}, &image, styleOr(style, skin_->label), o, false, clicked);
}

bool Gui::layoutButton(std::string_view text, const GuiStyle* style, const LayoutOptions& o) {
  if (!inPass("layoutButton")) return false;
  bool clicked = false;
  layoutControl(text, nullptr, styleOr(style, skin_->button), o, true, clicked);
  return clicked;
}

bool Gui::layoutButton(const std::shared_ptr<Texture>& image, const GuiStyle* style, const LayoutOptions& o) {
  if (!inPass("layoutButton")) return false;
  bool clicked = false;
  layoutControl({}, &image, styleOr(style, skin_->button), o, true, clicked);
  return clicked;
}

void Gui::layoutBox(std::string_view text, const GuiStyle* style, const LayoutOptions& o) {
  if (!inPass("layoutBox")) return;
  bool clicked;
  layoutControl(text, nullptr, styleOr(style, skin_->box), o, false, clicked);
}

// ---- installation ------------------------------------------------------------------------

Gui& installGui(Engine& engine) {
  // A second call returns the module already there, so callers need not know whether the GUI was
  // installed before.
  if (Gui* existing = engine.module<Gui>()) return *existing;
  if (!engine.assets().hasKind(GuiSkin::kAssetKind)) {
    engine.assets().registerKind(
        GuiSkin::kAssetKind, [](Engine& e, const std::string& name, const nlohmann::json& desc, std::string& error) -> std::shared_ptr<Asset> {
          // Background names become textures through the engine's own assets. On bad data the skin
          // is null and `error` carries the reason back to the asset loader.
          auto skin = GuiSkin::fromJson(
              desc, [&e](const std::string& tex) { return e.assets().get<Texture>(tex); }, error);
          if (skin) skin->setName(name);
          return skin;
        });
  }
  return engine.addModule(std::make_unique<Gui>(engine));
}

}  // namespace platform
