// The GUI pass: clicks, depth order, per-component resets, layout, textures, events, text
// and skins.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/render/texture.h"

namespace platform {
namespace {

// Runs whole engine frames with a scripted pointer and checks both what the GUI calls return and
// the draw list they leave behind. A test gives a closure to a Panel, frame() prepares a pointer
// sample in ManualSource, and the engine then calls onGuiPass, which hands the Gui module to the
// closure. An ordinary click takes one frame with the button held and a later one with it
// released, so the order of frame() calls matters. Text layout and skin parsing are also checked
// on their own, without an engine.
struct PlainTexture : Texture {
  PlainTexture(int w, int h) : Texture(w, h) {}
  Kind kind() const override { return Kind::Texture2D; }
};

// Plays back the sample prepared in next. Position and held buttons stay as they are until a test
// changes them, while buttonsClicked is cleared after each sample, so a quick click is reported
// for one frame only.
struct ManualSource : InputSource {
  InputFrame next;
  void sample(InputFrame& f, double) override {
    // The frame number belongs to the caller. Copying next over the whole sample would lose it, so
    // it is saved first and put back.
    int64_t n = f.frame;
    f = next;
    f.frame = n;
    next.buttonsClicked = {};
  }
};

// A component whose onGuiPass is whatever the test says.
class Panel : public Component {
public:
  static constexpr const char* kTypeName = "Panel";
  static void reflect(TypeBuilder<Panel>&) {}
  std::function<void(Gui&)> draw;
  void onGuiPass() override {
    // A Panel has no closure between addComponent and the assignment in panel(), and calling an
    // empty std::function throws.
    if (draw) draw(*engine().module<Gui>());
  }
};

struct GuiFixture : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    return c;
  }()};
  Input& input = installInput(engine);
  Gui& gui = installGui(engine);
  // Does not own the source: the input module does, once it has been moved there. The pointer is
  // taken before the move so that tests can still change the next sample.
  ManualSource* src = nullptr;

  GuiFixture() {
    auto s = std::make_unique<ManualSource>();
    src = s.get();
    src->next.mousePresent = true;
    input.setSource(std::move(s));
  }
  // The closure stays in the component and runs in later frames until the object is destroyed, so
  // the locals it captures by reference must live as long as frames are run with it.
  Panel* panel(const std::string& name, std::function<void(Gui&)> draw) {
    auto* p = engine.createObject(name)->addComponent<Panel>();
    p->draw = std::move(draw);
    return p;
  }
  // One frame with the pointer at a GUI point.
  void frame(Vec2 guiPoint, bool held) {
    // The source reports screen pixels counted from the bottom, so the GUI point is flipped using
    // the height of 600 set in the configuration: (20, 20) becomes (20, 580).
    src->next.pointerPosition = guiToScreenPoint(guiPoint, 600);
    src->next.buttonsHeld[0] = held;
    engine.runFrame(1.0f / 60);
  }
  // Keeps the order of the draw list, so a text further back in the result is drawn over those
  // before it.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& c : gui.drawList())
      if (c.kind == GuiDrawCommand::Kind::Text) out.push_back(c.text);
    return out;
  }
  // Finds the first text command with exactly this text. The result points into the Gui's own
  // list, so read it before running another frame.
  const GuiDrawCommand* textCommand(const std::string& t) const {
    for (const auto& c : gui.drawList())
      if (c.kind == GuiDrawCommand::Kind::Text && c.text == t) return &c;
    return nullptr;
  }
};

TEST_F(GuiFixture, ButtonClicksOnlyOnPressAndReleaseInside) {
  // The button covers x from 5 up to 75 and y from 5 up to 65, so in2 at (70, 60) is inside and
  // the point at x = 75 used below is just outside.
  const Rect r{5, 5, 70, 60};
  const Vec2 in{20, 20}, in2{70, 60}, out{300, 300};
  struct Step {
    Vec2 at;
    bool held;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int clickStep;  // index of the step whose pass reports the click, -1 none
  };
  // The press decides which button may be clicked and the release decides whether it is. Leaving
  // with the button held does no harm if the pointer is back before the release, but once it is
  // released outside, coming back does not revive the click.
  const std::vector<Case> cases = {
      {"press and release inside", {{in, false}, {in, true}, {in2, true}, {in2, false}, {in2, false}}, 3},
      {"pressed outside, released inside", {{out, true}, {in, true}, {in, false}}, -1},
      {"pressed inside, released outside", {{in, true}, {out, true}, {out, false}, {in, false}}, -1},
      {"out and back in before the release", {{in, true}, {out, true}, {in, true}, {in, false}}, 3},
      {"hover only", {{in, false}, {in2, false}, {out, false}}, -1},
      {"far edge is outside", {{Vec2(75, 20), true}, {Vec2(75, 20), false}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> clicks;
    int step = 0;
    // step is captured by reference, so a click records the step whose frame is running at that
    // moment.
    Panel* p = panel("Flashlight", [&](Gui& g) {
      if (g.button(r, "Light")) clicks.push_back(step);
    });
    // Each case starts from a frame with the pointer away and nothing held, so no press carries
    // over from the case before.
    frame(out, false);
    for (step = 0; step < static_cast<int>(c.steps.size()); ++step) frame(c.steps[step].at, c.steps[step].held);
    EXPECT_EQ(clicks, c.clickStep < 0 ? std::vector<int>{} : std::vector<int>{c.clickStep});
    // The closure refers to this iteration's clicks, so the panel has to go before the next
    // iteration runs a frame.
    engine.destroyNow(&p->object());
  }

  // Pressed and released between two samples, inside: clicked in that one pass.
  int clicks = 0;
  panel("Quick", [&](Gui& g) { clicks += g.button(r, "Light"); });
  src->next.pointerPosition = guiToScreenPoint(in, 600);
  // The held flag remains false here. The click is known only from buttonsClicked, which stands
  // for a press and release that both fell between two samples.
  src->next.buttonsClicked[0] = true;
  engine.runFrame(1.0f / 60);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuiFixture, ButtonBackgroundFollowsItsState) {
  const GuiStyle& bs = GuiSkin::defaultSkin()->button;
  panel("P", [](Gui& g) { g.button(Rect{0, 0, 100, 50}, "Go"); });
  // A button emits its background before its text, so entry 0 is the background; at() throws if
  // nothing was drawn.
  auto background = [&] { return gui.drawList().at(0).color; };
  frame({300, 300}, false);
  EXPECT_EQ(background(), bs.normal.backgroundColor);
  frame({10, 10}, false);
  EXPECT_EQ(background(), bs.hover.backgroundColor);
  frame({10, 10}, true);
  EXPECT_EQ(background(), bs.active.backgroundColor);
  frame({300, 300}, true);  // still pressed on it, pointer away
  EXPECT_EQ(background(), bs.active.backgroundColor);
  // Releasing away from the button ends the press, and since the pointer is not over it the style
  // goes straight back to normal, not to hover.
  frame({300, 300}, false);
  EXPECT_EQ(background(), bs.normal.backgroundColor);
  // Text sits in the padded content rectangle, centred.
  const GuiDrawCommand* t = textCommand("Go");
  ASSERT_TRUE(t);
  // The padding is 6 px left and right and 4 px top and bottom: 100 - 12 = 88 wide and 50 - 8 = 42
  // high.
  EXPECT_EQ(t->rect, (Rect{6, 4, 88, 42}));
  EXPECT_EQ(t->alignment, TextAnchor::MiddleCenter);
}

TEST_F(GuiFixture, LowerDepthDrawsOnTopAndTakesThePressFirst) {
  // Three components created in this order; depth is set inside each pass.
  int underClicks = 0, overClicks = 0;
  panel("Under", [&](Gui& g) {
    g.setDepth(5);
    underClicks += g.button(Rect{0, 0, 200, 200}, "under");
  });
  panel("Fade", [&](Gui& g) {
    g.setDepth(-1000);
    g.label(Rect{0, 0, 800, 600}, "fade");
  });
  // This panel sets no depth and so stays at 0, between 5 and -1000, although it was created last.
  panel("Over", [&](Gui& g) { overClicks += g.button(Rect{50, 50, 100, 100}, "over"); });
  // Depths are set inside the passes, so a frame without a press runs first and every panel has
  // stated its depth before the pointer goes down.
  frame({60, 60}, false);
  // Drawn highest depth first, so the lowest ends on top.
  EXPECT_EQ(texts(), (std::vector<std::string>{"under", "over", "fade"}));
  for (const auto& c : gui.drawList())
    if (c.text == "fade") {
      EXPECT_EQ(c.depth, -1000);
    }
  // The point lies in both buttons and also under the full-screen label. The label has the lowest
  // depth but takes no press, so the click goes to the button at depth 0.
  frame({60, 60}, true);
  frame({60, 60}, false);
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  // Only the larger button covers this point, which shows that it still works where nothing lies
  // over it.
  frame({10, 10}, true);
  frame({10, 10}, false);
  EXPECT_EQ(underClicks, 1);

  // Equal depths: the later created is drawn later and is the one pressed.
  int a = 0, b = 0;
  // Fade is kept, so its text is still expected at the end of the list below.
  engine.destroyNow(engine.find("Under"));
  engine.destroyNow(engine.find("Over"));
  panel("A", [&](Gui& g) { a += g.button(Rect{0, 0, 100, 100}, "a"); });
  panel("B", [&](Gui& g) { b += g.button(Rect{0, 0, 100, 100}, "b"); });
  frame({10, 10}, true);
  frame({10, 10}, false);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b", "fade"}));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(GuiFixture, ColourSkinAndDepthResetBeforeEachComponent) {
  // Works on a copy, because changing the font size on the default skin itself would reach
  // everything else that uses it.
  auto skin = std::make_shared<GuiSkin>(*GuiSkin::defaultSkin());
  skin->label.fontSize = 40;
  std::vector<Color> colourAtStart;
  std::vector<int> depthAtStart, fontAtStart;
  // Both closures call this before changing anything, so it sees the values a component starts its
  // pass with.
  auto record = [&](Gui& g) {
    colourAtStart.push_back(g.color());
    depthAtStart.push_back(g.depth());
    fontAtStart.push_back(g.skin().label.fontSize);
  };
  panel("Fader", [&](Gui& g) {
    record(g);
    Color c = g.color();
    c.a = 0.25f;  // keep RGB, change alpha
    g.setColor(c);
    g.setSkin(skin);
    g.setDepth(-10);
    g.label(Rect{0, 0, 10, 10}, "faded");
  });
  panel("Other", [&](Gui& g) {
    record(g);
    g.label(Rect{0, 0, 10, 10}, "plain");
  });
  // The second frame matters: Fader then starts after its own changes from the first frame, while
  // Other starts after Fader's changes within each frame.
  engine.runFrames(2);
  for (size_t i = 0; i < colourAtStart.size(); ++i) {
    EXPECT_EQ(colourAtStart[i], Color(1.0f));
    EXPECT_EQ(depthAtStart[i], 0);
    // The default label stores 0 and yet "plain" is drawn at 13, so 0 means that the style sets no
    // size of its own.
    EXPECT_EQ(fontAtStart[i], 0);
  }
  ASSERT_TRUE(textCommand("faded") && textCommand("plain"));
  EXPECT_FLOAT_EQ(textCommand("faded")->color.a, 0.25f);
  EXPECT_EQ(textCommand("faded")->fontSize, 40);
  EXPECT_FLOAT_EQ(textCommand("plain")->color.a, 1.0f);
  EXPECT_EQ(textCommand("plain")->fontSize, 13);
}

TEST_F(GuiFixture, ColoursAreClampedBeforeTheyMultiply) {
  GuiStyle fps;
  fps.alignment = TextAnchor::UpperLeft;
  fps.fontSize = 30;
  // Each channel is far above 1. The style colour is cut to 1 first and then multiplied by the GUI
  // colour, so an alpha of 10 with 0.5 gives 0.5. Multiplying first would give 5, which would end
  // up as fully opaque.
  fps.normal.textColor = Color(10, 10, 10.5f, 10);
  auto tex = std::make_shared<PlainTexture>(2, 2);
  panel("FPS", [&](Gui& g) {
    g.label(Rect{0, 0, 800, 12}, "60 FPS", &fps);
    g.setColor(Color(1, 1, 1, 0.5f));
    g.label(Rect{0, 0, 800, 12}, "half", &fps);
    g.drawTexture(Rect{0, 0, 800, 600}, tex);
  });
  engine.runFrame(1.0f / 60);
  EXPECT_EQ(textCommand("60 FPS")->color, Color(1.0f));
  EXPECT_EQ(textCommand("half")->color, Color(1, 1, 1, 0.5f));
  // The texture is the last thing drawn, so it is the last entry, and it takes the GUI colour with
  // its alpha of 0.5.
  EXPECT_EQ(gui.drawList().back().color, Color(1, 1, 1, 0.5f));
}

TEST_F(GuiFixture, PanelLayout) {
  // A score panel: 200 x 241 centred; a label pushed left and a value pushed right by
  // flexible space; a picture button of a fixed 175 x 30 centred by flexible space.
  auto picture = std::make_shared<PlainTexture>(350, 60);
  int clicks = 0;
  panel("Score", [&](Gui& g) {
    Vec2 s = g.screenSize();
    // On the 800 x 600 screen the area starts at ((800 - 200) / 2, (600 - 241) / 2) = (300,
    // 179.5), which the expected positions below build on.
    g.beginArea(Rect{(s.x - 200) / 2, (s.y - 241) / 2, 200, 241});
    g.space(26);
    g.beginHorizontal();
    g.layoutLabel("Score");
    // Takes all the width the two labels leave over, which pushes the second one to the right edge
    // of the area.
    g.flexibleSpace();
    g.layoutLabel("1200");
    g.endHorizontal();
    g.space(10);
    g.beginHorizontal();
    // With flexible space on both sides the remaining 200 - 175 = 25 px is shared equally, so the
    // button starts 12.5 px into the area, at x = 312.5.
    g.flexibleSpace();
    LayoutOptions fixed;
    fixed.width = 175;
    fixed.height = 30;
    clicks += g.layoutButton(picture, nullptr, fixed);
    g.flexibleSpace();
    g.endHorizontal();
    g.endArea();
  });
  frame({0, 0}, false);
  // Default label: 13 px font (6.5 px a character, 16 px a line) and 2 px padding.
  const GuiDrawCommand* score = textCommand("Score");
  const GuiDrawCommand* value = textCommand("1200");
  ASSERT_TRUE(score && value);
  // Five characters of 6.5 px make 32.5. The text starts 2 px inside the area's left edge at 300,
  // and its y adds the 26 px space and the 2 px padding to 179.5.
  EXPECT_EQ(score->rect, (Rect{302, 179.5f + 26 + 2, 32.5f, 16}));
  // Four characters make 26 px, and the text ends 2 px before the area's right edge at 500.
  EXPECT_EQ(value->rect, (Rect{500 - 2 - 26, 179.5f + 26 + 2, 26, 16}));
  // The button: background over its 175 x 30, the picture fitted in its padding.
  const float buttonY = 179.5f + 26 + 20 + 10;
  const GuiDrawCommand* bg = nullptr;
  const GuiDrawCommand* pic = nullptr;
  for (const auto& c : gui.drawList()) {
    // Only the button draws a fill and a texture in this panel, so keeping the last of each finds
    // the right ones.
    if (c.kind == GuiDrawCommand::Kind::Fill) bg = &c;
    if (c.kind == GuiDrawCommand::Kind::Texture) pic = &c;
  }
  ASSERT_TRUE(bg && pic);
  // The 20 within buttonY is the height of the label row, a 16 px line plus 2 px padding above and
  // below; the 26 and the 10 are the two fixed spaces.
  EXPECT_EQ(bg->rect, (Rect{312.5f, buttonY, 175, 30}));
  // Content 163 x 22 from the 6/6/4/4 padding; 350 x 60 fits as 128.33 x 22, centred.
  EXPECT_NEAR(pic->rect.height, 22, 1e-4);
  // The width would allow a scale of 163 / 350, about 0.47, but the height only 22 / 60, about
  // 0.37. The smaller one is used so that the whole picture fits, which makes it about 128.33 px
  // wide.
  EXPECT_NEAR(pic->rect.width, 22 * 350.0f / 60, 1e-3);
  EXPECT_NEAR(pic->rect.center().x, 400, 1e-3);
  EXPECT_NEAR(pic->rect.center().y, buttonY + 15, 1e-3);

  // The layout button answers where it was drawn.
  frame({400, buttonY + 15}, true);
  frame({400, buttonY + 15}, false);
  EXPECT_EQ(clicks, 1);
  frame({310, buttonY + 15}, true);  // just left of it
  frame({310, buttonY + 15}, false);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuiFixture, LayoutGroupsStylesAndWrapping) {
  GuiStyle padded;
  // The order is left, right, top, bottom, so the group keeps 10 px free at the sides and 5 px
  // above and below.
  padded.padding = {10, 10, 5, 5};
  padded.normal.backgroundColor = Color(0, 0, 0, 1);
  GuiStyle wrapping = GuiSkin::defaultSkin()->label;
  panel("Notes", [&](Gui& g) {
    g.beginArea(Rect{100, 100, 120, 400});
    g.beginVertical(&padded);
    // 24 characters at 6.5 px do not fit 96 px (120 - 20 - 4): "aaaa bbbb cccc" / "dddd eeee".
    g.layoutLabel("aaaa bbbb cccc dddd eeee", &wrapping);
    g.layoutButton("ok");
    g.endVertical();
    g.flexibleSpace();
    g.layoutLabel("bottom");
    g.endArea();
  });
  engine.runFrame(1.0f / 60);
  const auto& list = gui.drawList();
  ASSERT_GE(list.size(), 4u);
  // The group's background comes first (under its children) and wraps them.
  EXPECT_EQ(list[0].kind, GuiDrawCommand::Kind::Fill);
  // Two lines of 16 px plus the label's 2 px padding above and below make 36.
  const float wrappedHeight = 2 * 16 + 4;
  // One 16 px line plus the button's 4 px padding above and below makes 24.
  const float buttonHeight = 16 + 8;
  // The height is 5 + 36 + 24 + 5 = 70. It depends on the children, yet the fill has to stand
  // before them in the list, or it would cover them.
  EXPECT_EQ(list[0].rect, (Rect{100, 100, 120, 5 + wrappedHeight + buttonHeight + 5}));
  const GuiDrawCommand* notes = textCommand("aaaa bbbb cccc dddd eeee");
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->rect.y, 100 + 5 + 2);
  EXPECT_EQ(notes->rect.height, 2 * 16);
  // The command keeps the text unbroken, which is why textCommand finds it by the full string. The
  // line breaks come from layoutTextLines, using the command's rectangle.
  EXPECT_EQ(layoutTextLines(*notes).size(), 2u);
  // The button stretches across the group's inner width.
  const GuiDrawCommand* ok = textCommand("ok");
  EXPECT_EQ(ok->rect.x, 110 + 6);
  // The group is 120 wide and keeps 100 after its own padding; the button's 6 px padding on each
  // side leaves 88 for the text.
  EXPECT_EQ(ok->rect.width, 100 - 12);
  // Flexible space pushes the last label to the bottom of the area.
  EXPECT_EQ(textCommand("bottom")->rect.y, 500 - 2 - 16);
}

TEST_F(GuiFixture, UnbalancedLayoutIsReportedAndClosed) {
  LogCapture log(engine.log());
  // Leaves both the area and the horizontal group open, which makes the two groups named in the
  // message.
  panel("Sloppy", [](Gui& g) {
    g.beginArea(Rect{0, 0, 100, 100});
    g.beginHorizontal();
    g.layoutLabel("x");
  });
  // Sits in a component of its own, so it has no group to end; the groups Sloppy left open do not
  // carry over into this pass.
  panel("Stray", [](Gui& g) { g.endVertical(); });
  engine.runFrame(1.0f / 60);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Panel left 2 layout group(s) open"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "ended a vertical group it had not begun"));
  // The label in the unclosed groups is still laid out and drawn, 2 px in from the edge because of
  // its padding.
  ASSERT_TRUE(textCommand("x"));
  EXPECT_EQ(textCommand("x")->rect.x, 2);
  // Controls outside a pass draw nothing.
  log.clear();
  gui.label(Rect{0, 0, 1, 1}, "late");
  EXPECT_TRUE(log.contains(LogLevel::Error, "label called outside the GUI pass"));
}

TEST_F(GuiFixture, DrawTextureScaleModes) {
  auto wide = std::make_shared<PlainTexture>(200, 100);
  struct Case {
    Rect r;
    ScaleMode mode;
    float aspect;
    Rect rect, uv;
  };
  // The texture is 200 x 100, an aspect of 2. Fitting it into 100 x 100 gives 100 x 50, centred at
  // y = 25. Cropping fills the rectangle and cuts the uv instead: a square shows the middle half
  // of the width, 0.25 to 0.75, and 100 x 25 the middle half of the height. An aspect of 0 uses
  // the texture's own, while 0.5 replaces it and gives 50 x 100.
  const Case cases[] = {
      {{0, 0, 100, 100}, ScaleMode::StretchToFill, 0, {0, 0, 100, 100}, {0, 0, 1, 1}},
      {{0, 0, 100, 100}, ScaleMode::ScaleToFit, 0, {0, 25, 100, 50}, {0, 0, 1, 1}},
      {{0, 0, 100, 100}, ScaleMode::ScaleAndCrop, 0, {0, 0, 100, 100}, {0.25f, 0, 0.5f, 1}},
      {{0, 0, 100, 25}, ScaleMode::ScaleAndCrop, 0, {0, 0, 100, 25}, {0, 0.25f, 1, 0.5f}},
      {{0, 0, 100, 100}, ScaleMode::ScaleToFit, 0.5f, {25, 0, 50, 100}, {0, 0, 1, 1}},
  };
  size_t i = 0;
  panel("Pictures", [&](Gui& g) {
    for (const Case& c : cases) g.drawTexture(c.r, wide, c.mode, true, c.aspect);
    // A null texture adds no command, so the list holds exactly one entry per case.
    g.drawTexture(Rect{0, 0, 10, 10}, nullptr);  // nothing
  });
  engine.runFrame(1.0f / 60);
  ASSERT_EQ(gui.drawList().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    const GuiDrawCommand& cmd = gui.drawList()[i++];
    EXPECT_EQ(cmd.kind, GuiDrawCommand::Kind::Texture);
    EXPECT_EQ(cmd.texture, wide);
    EXPECT_EQ(cmd.rect, c.rect);
    EXPECT_EQ(cmd.uv, c.uv);
  }
}

TEST_F(GuiFixture, EventsCanBeReadAndConsumed) {
  // A pause icon drawn on top takes the press from a button under it.
  bool paused = false;
  int buttonClicks = 0;
  std::vector<Vec2> positions;
  panel("Game", [&](Gui& g) {
    // Puts this button behind the pause icon, whose panel stays at depth 0.
    g.setDepth(1);
    buttonClicks += g.button(Rect{700, 0, 100, 100}, "under");
  });
  panel("PauseIcon", [&](Gui& g) {
    const Rect icon{752, 0, 48, 48};
    GuiEvent& e = g.event();
    // There is one pass per frame, so the same event counts as a repaint and also carries the
    // pointer press.
    EXPECT_TRUE(e.isRepaint());
    positions.push_back(e.pointerPosition());
    if (e.isPointerDown() && icon.contains(e.pointerPosition())) {
      paused = true;
      // Consuming the press keeps it from the button at depth 1. Without this the button would
      // count a click at the release, since the point lies inside it too.
      e.consume();
    }
  });
  frame({760, 10}, false);
  frame({760, 10}, true);
  frame({760, 10}, false);
  EXPECT_TRUE(paused);
  EXPECT_EQ(buttonClicks, 0);
  EXPECT_EQ(positions.back(), Vec2(760, 10));
  // The point (710, 60) is inside the 100 x 100 button but left of the icon, which starts at x =
  // 752, so the press is not consumed.
  frame({710, 60}, true);
  frame({710, 60}, false);
  EXPECT_EQ(buttonClicks, 1);
}

// Runs a function once, in its first frame call.
class Spawner : public Component {
public:
  static constexpr const char* kTypeName = "GuiSpawner";
  static void reflect(TypeBuilder<Spawner>&) {}
  std::function<void()> fn;
  void everyFrame() override {
    if (fn) fn();
    fn = nullptr;
  }
};

TEST_F(GuiFixture, OnlyActiveEnabledStartedComponentsRunEvenWhilePaused) {
  int runs = 0, disabledRuns = 0;
  panel("On", [&](Gui&) { ++runs; });
  Panel* off = panel("Off", [&](Gui&) { ++disabledRuns; });
  off->setEnabled(false);
  // With a time scale of 0 the game stands still, but the GUI pass has to go on running so that a
  // pause menu can work.
  engine.time().timeScale = 0;
  engine.runFrames(3);
  EXPECT_EQ(runs, 3);  // exactly one pass per frame
  EXPECT_EQ(disabledRuns, 0);
  // A component added during the frame calls starts before its first pass.
  engine.time().timeScale = 1;
  int addedRuns = 0;
  auto* sp = engine.createObject("Spawner")->addComponent<Spawner>();
  // Creates the object from within a frame call, so that Late appears while a frame is already
  // under way.
  sp->fn = [&] {
    auto* p = engine.createObject("Late")->addComponent<Panel>();
    p->draw = [&](Gui&) { ++addedRuns; };
  };
  engine.runFrame(1.0f / 60);
  // Late is not yet started in the frame that created it, so it gets no pass there; its first one
  // comes in the next frame.
  EXPECT_EQ(addedRuns, 0);
  engine.runFrame(1.0f / 60);
  EXPECT_EQ(addedRuns, 1);
}

TEST(GuiText, LinesAndAlignment) {
  // A width of 0 means no limit, so only line breaks in the text itself split it.
  EXPECT_EQ(guiTextLines("one two three", 10, 0), (std::vector<std::string>{"one two three"}));
  // At font size 10 a character is 5 px wide, so "one two" takes exactly 35 px. A line that just
  // fills the width still fits; with 30 px in the next check it has to be split.
  EXPECT_EQ(guiTextLines("one two three", 10, 35), (std::vector<std::string>{"one two", "three"}));
  EXPECT_EQ(guiTextLines("one two three", 10, 30), (std::vector<std::string>{"one", "two", "three"}));
  // "longword" needs 40 px where only 20 are allowed. A word is not broken up; it gets a line to
  // itself and runs over the width.
  EXPECT_EQ(guiTextLines("a b\nlongword c", 10, 20), (std::vector<std::string>{"a b", "longword", "c"}));
  // The width is that of the longest line, 3 x 5 = 15, and the height is two lines of 12 px.
  EXPECT_EQ(guiTextSize("abc\nde", 10), Vec2(15, 24));
  EXPECT_EQ(guiTextSize("ёжик", 10).x, 20);  // characters, not bytes

  // Russian text wraps and centres by its characters, not its bytes (two per letter).
  EXPECT_EQ(guiTextLines("один два три", 10, 45), (std::vector<std::string>{"один два", "три"}));
  EXPECT_EQ(guiTextLines("Назад\nBack / Назад", 10, 0), (std::vector<std::string>{"Назад", "Back / Назад"}));
  EXPECT_EQ(guiTextSize("Назад\nBack / Назад", 10), Vec2(60, 24));
  EXPECT_EQ(guiTextSize("один два три", 10, 45), Vec2(40, 24));
  {
    GuiDrawCommand t;
    t.kind = GuiDrawCommand::Kind::Text;
    t.rect = Rect{10, 20, 100, 50};
    t.text = "Жук\nЖ";
    t.fontSize = 10;
    t.alignment = TextAnchor::MiddleRight;
    auto lines = layoutTextLines(t);
    ASSERT_EQ(lines.size(), 2u);
    // The two lines are 24 px high, so the block starts at 20 + (50 - 24) / 2 = 33.
    EXPECT_EQ(lines[0].position, Vec2(95, 33));  // 15 px wide, ending at the right edge
    // Each line is aligned by its own width: the single character is 5 px wide and starts at 110 -
    // 5 = 105.
    EXPECT_EQ(lines[1].position, Vec2(105, 45));
    t.alignment = TextAnchor::UpperCenter;
    // The exact position is 10 + 42.5 = 52.5; the expected 53 shows that text starts on a whole
    // pixel.
    EXPECT_EQ(layoutTextLines(t)[0].position, Vec2(53, 20));  // (100 - 15) / 2 from the left
  }

  struct Case {
    TextAnchor a;
    Vec2 first;
  };
  // "ab" (10 px) and "c" (5 px), two 12 px lines, in a 100 x 50 rect at (10, 20).
  const Case cases[] = {
      {TextAnchor::UpperLeft, {10, 20}},    {TextAnchor::UpperCenter, {55, 20}}, {TextAnchor::UpperRight, {100, 20}},
      {TextAnchor::MiddleLeft, {10, 33}},   {TextAnchor::LowerRight, {100, 46}},
  };
  for (const Case& c : cases) {
    GuiDrawCommand t;
    t.kind = GuiDrawCommand::Kind::Text;
    t.rect = Rect{10, 20, 100, 50};
    t.text = "ab\nc";
    t.fontSize = 10;
    t.alignment = c.a;
    auto lines = layoutTextLines(t);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].position, c.first) << static_cast<int>(c.a);
    // Only y is compared, because the x of the second line follows from its own, shorter width.
    EXPECT_EQ(lines[1].position.y, c.first.y + 12);
  }
}

TEST_F(GuiFixture, SkinsAreAssetsWithTexturesByName) {
  auto panelTexture = std::make_shared<PlainTexture>(8, 8);
  panelTexture->setName("panel");
  // The texture has to be among the assets before the skin is loaded, because the skin names it
  // and the load looks that name up.
  engine.assets().add(Texture::kAssetKind, panelTexture);
  std::string err;
  auto asset = engine.assets().load(GuiSkin::kAssetKind, "menu",
                                    nlohmann::json::parse(R"({"box": {"normal": {"background": "panel"}}})"), err);
  // The load gives back a general asset. The cast yields null both for a failed load and for a
  // different type, and the check below covers either.
  auto skin = std::dynamic_pointer_cast<GuiSkin>(asset);
  ASSERT_TRUE(skin) << err;
  EXPECT_EQ(skin->name(), "menu");
  panel("Menu", [&](Gui& g) {
    g.setSkin(skin);
    g.box(Rect{0, 0, 50, 50});
  });
  engine.runFrame(1.0f / 60);
  // The box has no text, so it makes a single command, and its background picture is drawn as a
  // texture instead of a colour fill.
  ASSERT_EQ(gui.drawList().size(), 1u);
  EXPECT_EQ(gui.drawList()[0].kind, GuiDrawCommand::Kind::Texture);
  EXPECT_EQ(gui.drawList()[0].texture, panelTexture);
}

TEST(GuiSkins, FromJson) {
  auto tex = std::make_shared<PlainTexture>(4, 4);
  // Stands in for the asset lookup. Returning null says that no such texture exists, which
  // fromJson reports as a fault.
  auto find = [&](const std::string& n) -> std::shared_ptr<Texture> { return n == "panel" ? tex : nullptr; };
  std::string err;
  auto skin = GuiSkin::fromJson(nlohmann::json::parse(R"({
      "fontSize": 16,
      "label": {"wordWrap": false, "normal": {"textColor": [1, 0, 0]}},
      "box": {"normal": {"background": "panel"}},
      "styles": [{"name": "value", "alignment": "upper right", "padding": [1, 2, 3, 4]}]})"),
                                find, err);
  ASSERT_TRUE(skin) << err;
  EXPECT_EQ(skin->fontSize, 16);
  EXPECT_FALSE(skin->label.wordWrap);
  // Three numbers are enough for a colour; the missing alpha becomes 1.
  EXPECT_EQ(skin->label.normal.textColor, Color(1, 0, 0, 1));
  EXPECT_EQ(skin->label.padding.left, 2);  // kept from the default label
  EXPECT_EQ(skin->box.normal.background, tex);
  const GuiStyle* value = skin->findStyle("value");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->alignment, TextAnchor::UpperRight);
  EXPECT_EQ(value->padding.bottom, 4);
  EXPECT_EQ(skin->findStyle("nope"), nullptr);

  // A message gives the path to the faulty entry, such as button.hover.background. A style without
  // a name is identified by its position in the list instead, here styles[0].
  const std::pair<const char*, const char*> bad[] = {
      {R"({"colour": 1})", "unknown field \"colour\""},
      {R"({"label": {"alignment": "centre"}})", "label.alignment must be one of"},
      {R"({"button": {"hover": {"background": "missing"}}})", "button.hover.background: no texture named \"missing\""},
      {R"({"box": {"padding": [1, 2]}})", "box.padding must be [left, right, top, bottom]"},
      {R"({"styles": [{"fontSize": 3}]})", "styles[0] needs a \"name\""},
      {R"({"label": {"normal": {"textColor": "red"}}})", "label.normal.textColor must be [r, g, b]"},
  };
  for (auto [json, msg] : bad) {
    SCOPED_TRACE(json);
    std::string e;
    // Any fault makes the whole result null, so a partly read skin is not handed out.
    EXPECT_FALSE(GuiSkin::fromJson(nlohmann::json::parse(json), find, e));
    EXPECT_NE(e.find(msg), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace platform
