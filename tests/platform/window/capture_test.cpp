// Pictures of frames drawn by the OpenGL back end in an offscreen context. Skipped where no
// offscreen OpenGL context can be had.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/device/device.h"
#include "platform/gui/gui.h"
#include "platform/packages/camera_filters.h"
#include "platform/render/render.h"
#include "platform/window/truetype_font.h"
#include "platform/window/window.h"
#include "support/run_game.h"

namespace platform {
namespace {

// A component that hands the GUI pass to whatever function a test puts in it, so each test can
// draw its own GUI without declaring a component type.
class Panel : public Component {
public:
  static constexpr const char* kTypeName = "TestWindowPanel";
  static void reflect(TypeBuilder<Panel>&) {}
  // May stay empty, and then nothing is drawn. The tests assign lambdas that capture locals by
  // reference, so frames have to run while those locals are alive.
  std::function<void(Gui&)> draw;
  void onGuiPass() override {
    // The Gui module is dereferenced without a check, so installGui must have run on the engine
    // before a frame does.
    if (draw) draw(*engine().module<Gui>());
  }
};

// One captured frame, four bytes per pixel, rows packed without padding and the top row first.
struct Picture {
  std::vector<unsigned char> rgba;
  int width = 0, height = 0;
  // 0..255 channels at (x, y), y counted from the top.
  std::array<int, 3> at(int x, int y) const {
    // Widened to size_t before multiplying, so that the product is not computed in int. In a 64 px
    // wide picture (3, 2) gives (2 * 64 + 3) * 4 = 524. There is no bounds check, so tests stay
    // within the picture's size.
    size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

::testing::AssertionResult near(std::array<int, 3> got, std::array<int, 3> want, int tolerance = 3) {
  // Each channel is judged by itself, and the first one out of tolerance reports the whole colour.
  // The slack is for rounding: half intensity is 127.5, which may be stored as 127 or 128.
  for (int c = 0; c < 3; ++c)
    if (std::abs(got[c] - want[c]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want ("
                                           << want[0] << ", " << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}

constexpr std::array<int, 3> kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0},
    kYellow{255, 255, 0};

// Member order matters here. The engine is built before the renderer and GUI are installed into
// it, and the capture, declared last, is destroyed first, while the engine it was made from still
// exists.
struct CaptureFixture : ::testing::Test {
  // The lambda is called on the spot, so the engine already has its 64 x 48 screen when it is
  // constructed.
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 64;
    c.screenHeight = 48;
    return c;
  }()};
  Renderer& renderer = installRenderer(engine);
  Gui& gui = installGui(engine);
  // Filled in SetUp rather than in an initializer, because a failure there has to be able to skip
  // the test.
  std::unique_ptr<FrameCapture> capture;

  void SetUp() override {
    std::string error;
    capture = makeFrameCapture(engine, error);
    // A skip in SetUp keeps the test body from running, so shot() can use the capture without a
    // null check.
    if (!capture) GTEST_SKIP() << "no offscreen OpenGL context: " << error;
  }

  // Clears to a solid colour, so pixels that nothing covers have a known value. Cameras with a
  // lower depth draw first.
  Camera* camera(const std::string& name, Color background, float depth = 0) {
    auto* c = engine.createObject(name)->addComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = background;
    c->depth = depth;
    return c;
  }
  // A 1 m quad at `position` facing the camera at the origin (or turned away).
  SceneObject* quad(Vec3 position, std::shared_ptr<Material> m, bool turnedAway = false) {
    SceneObject* q = createPrimitive(engine, PrimitiveKind::Quad);
    q->setPosition(position);
    // Half a turn about the vertical axis shows the camera the back of the quad.
    if (turnedAway) q->setEulerAngles(Vec3(0, 180, 0));
    q->getComponent<MeshRenderer>()->setSharedMaterial(std::move(m));
    return q;
  }
  // The colour comes from a solid texture and no light acts on it, so a covered pixel can be
  // compared directly with the colour passed in.
  std::shared_ptr<Material> unlit(Color c) {
    auto m = Material::create(Shader::find(engine, "Surface/Unlit"));
    m->setMainTexture(Texture2D::solid(c));
    return m;
  }
  // For the sprite shaders, whose tint is doubled when drawn: 0.5 in a channel means full
  // strength.
  std::shared_ptr<Material> tinted(const char* shader, Color tint) {
    auto m = Material::create(Shader::find(engine, shader));
    m->setColor("_TintColor", tint);
    return m;
  }
  // Runs one frame to record what is to be drawn, then has the capture draw that record. Each call
  // moves the engine on by a frame, which the tests that call it twice rely on.
  Picture shot() {
    engine.runFrame(1.0f / 60);
    Picture p;
    std::string error;
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(capture->capture(p.rgba, p.width, p.height, error)) << error;
    return p;
  }
};

TEST_F(CaptureFixture, QuadsFacingTheCameraShowWhereTheyAreAndTurnedAwayOnesAreCulled) {
  camera("Main", Color(1, 0, 0, 1));
  // At 2 m a metre covers about 20 px, so this quad's centre lies about 12 px left of the middle,
  // near x 20.
  quad(Vec3(-0.6f, 0, 2), unlit(Color(0, 1, 0, 1)));
  quad(Vec3(0.6f, 0, 2), unlit(Color(0, 0, 1, 1)), true);
  quad(Vec3(0, 0.9f, 2), unlit(Color(1, 1, 0, 1)));
  Picture p = shot();
  // The size is asserted first because the pixel reads below do not check their bounds.
  ASSERT_EQ(p.width, 64);
  ASSERT_EQ(p.height, 48);
  EXPECT_TRUE(near(p.at(20, 24), kGreen));   // left of centre
  EXPECT_TRUE(near(p.at(44, 24), kRed));     // the turned-away quad is not drawn
  EXPECT_TRUE(near(p.at(32, 6), kYellow));   // above: near the top of the picture
  EXPECT_TRUE(near(p.at(32, 42), kRed));
  EXPECT_TRUE(near(p.at(0, 0), kRed));
}

TEST_F(CaptureFixture, AlphaBlendedAndAdditiveSurfacesMixWithWhatIsBehind) {
  camera("Main", Color(0.5f, 0, 0, 1));
  quad(Vec3(-0.6f, 0, 2), tinted("Sprite/Blended", Color(0.5f, 0.5f, 0.5f, 0.25f)));  // white, half covering
  quad(Vec3(0.6f, 0, 2), tinted("Sprite/Additive", Color(0, 0.25f, 0, 0.5f)));              // adds green 0.5
  Picture p = shot();
  // The doubled tint is white with alpha 0.5. Over red 0.5 that gives 0.5 + 0.25 = 0.75, or 191,
  // in red and 0.5, or 128, in green and blue.
  EXPECT_TRUE(near(p.at(20, 24), {191, 128, 128}));
  // Green 0.25 doubles to 0.5 and alpha 0.5 to 1, so 128 is added to green while the red behind
  // stays at 128.
  EXPECT_TRUE(near(p.at(44, 24), {128, 128, 0}));
  EXPECT_TRUE(near(p.at(32, 2), {128, 0, 0}));
}

TEST_F(CaptureFixture, ACameraOverPartOfTheScreenLeavesTheRestToTheCamerasBefore) {
  camera("Main", Color(0, 0, 1, 1));
  // Depth 1 draws this camera after Main. The rect's y runs upwards, so it covers columns 32 to 63
  // and picture rows 0 to 23.
  camera("Corner", Color(1, 0, 0, 1), 1)->rect = Rect{0.5f, 0.5f, 0.5f, 0.5f};
  Picture p = shot();
  EXPECT_TRUE(near(p.at(48, 12), kRed));   // top right
  EXPECT_TRUE(near(p.at(16, 36), kBlue));  // bottom left
  EXPECT_TRUE(near(p.at(16, 12), kBlue));
}

TEST_F(CaptureFixture, TheGuiDrawsOnTopFromTheTopLeft) {
  camera("Main", Color(0, 0, 0, 1));
  quad(Vec3(0, 0, 2), unlit(Color(0, 1, 0, 1)));
  auto white = Texture2D::solid(Color(1.0f));
  auto* panel = engine.createObject("Panel")->addComponent<Panel>();
  panel->draw = [&](Gui& g) {
    g.setColor(Color(0, 0, 1, 1));
    g.drawTexture(Rect{0, 0, 16, 8}, white);
    g.setColor(Color(1, 1, 0, 1));
    // Covers x 28 to 35 and y 20 to 27. The quad behind is about 20 px wide around the middle, so
    // (26, 23) is still on the quad but just outside this square.
    g.drawTexture(Rect{28, 20, 8, 8}, white);  // over the quad in the middle
    g.setColor(Color(1.0f));
    g.label(Rect{0, 30, 64, 18}, "HI");
  };
  Picture p = shot();
  EXPECT_TRUE(near(p.at(4, 2), kBlue));
  EXPECT_TRUE(near(p.at(4, 12), kBlack));
  EXPECT_TRUE(near(p.at(31, 23), kYellow));
  EXPECT_TRUE(near(p.at(26, 23), kGreen));
  // Only the white letters have red in these rows: the background is black, the quad is green and
  // the yellow square ends at row 27.
  int inked = 0;  // the label's letters
  for (int y = 30; y < 48; ++y)
    for (int x = 0; x < 20; ++x) inked += p.at(x, y)[0] > 200 ? 1 : 0;
  EXPECT_GT(inked, 10);
}

// Where a picture holds ink brighter than `threshold` in one channel.
struct Ink {
  // The start values lie outside any picture used here, so the first bright pixel sets all four
  // edges through min and max. With a count of 0 the edges mean nothing, so tests check the count
  // first.
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1, count = 0;
};
// Looks at a single channel, so text can be told from a background or another text of a different
// colour. The edges returned are inclusive.
Ink inkOf(const Picture& p, int channel, int threshold = 100) {
  Ink ink;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y)[channel] > threshold) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
  return ink;
}

TEST_F(CaptureFixture, RussianGuiTextShowsItsOwnLettersCentredInTheBoxLayoutMeasured) {
  // Widened so the 120 px label fits. Its rect is centred at x 20 + 60 = 80 and y 4 + 20 = 24.
  engine.module<Device>()->setScreenSize(160, 48);
  camera("Main", Color(0, 0, 0, 1));
  GuiStyle style;
  style.alignment = TextAnchor::MiddleCenter;
  style.fontSize = 20;
  std::string text = "Жук";
  auto* panel = engine.createObject("Panel")->addComponent<Panel>();
  // Holds `text` by reference, so changing the string below changes what the same panel draws in
  // the next frame.
  panel->draw = [&](Gui& g) { g.label(Rect{20, 4, 120, 40}, text, &style); };
  Picture russian = shot();
  // Also three characters, so the layout box is unchanged and the two pictures differ only by the
  // glyph shapes.
  text = "???";
  Picture questions = shot();

  Ink ink = inkOf(russian, 0);
  ASSERT_GT(ink.count, 20);
  // Three characters of 10 px, centred in the rect: x 65..95.
  EXPECT_GE(ink.left, 65);
  EXPECT_LE(ink.right, 95);
  // Letters do not fill their cells evenly, so the middle of the ink may be slightly off the
  // middle of the box. The vertical check allows more for the same reason.
  EXPECT_NEAR((ink.left + ink.right) * 0.5f, 80.0f, 2.5f);
  EXPECT_NEAR((ink.top + ink.bottom) * 0.5f, 24.0f, 4.0f);
  int differing = 0;
  // Only a difference above 100 counts, so faint changes at glyph edges are not taken for
  // different letters.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 160; ++x) differing += std::abs(russian.at(x, y)[0] - questions.at(x, y)[0]) > 100 ? 1 : 0;
  EXPECT_GT(differing, 20);  // the letters are not drawn as question marks
}

TEST_F(CaptureFixture, TextInTheWorldAndOnTheScreenIsBlendedOverWhatIsBehind) {
  engine.module<Device>()->setScreenSize(128, 48);
  camera("Main", Color(0, 0, 1, 1));
  SceneObject* sign = engine.createObject("Sign");
  sign->setPosition(Vec3(-0.8f, 0, 2));
  auto* mesh = sign->addComponent<TextMesh>();
  mesh->text = "ЖЖ";
  mesh->characterSize = 0.6f;  // 1 m per em: about 20 px
  mesh->anchor = TextAnchor::MiddleCenter;
  mesh->color = Color(1, 0, 0, 1);
  SceneObject* caption = engine.createObject("Caption");
  // The position is a fraction of the screen: 0.75 * 128 = 96 and 0.5 * 48 = 24.
  caption->setPosition(Vec3(0.75f, 0.5f, 0));
  auto* screen = caption->addComponent<ScreenText>();
  screen->text = "Жж";
  screen->fontSize = 20;
  screen->anchor = TextAnchor::MiddleCenter;
  screen->color = Color(0, 1, 0, 1);
  Picture p = shot();

  // The sign is pure red and the caption pure green over blue, so one channel is enough to find
  // each of them.
  Ink red = inkOf(p, 0), green = inkOf(p, 1);
  ASSERT_GT(red.count, 20);
  ASSERT_GT(green.count, 20);
  EXPECT_LT(red.right, 64);  // each where it was put
  EXPECT_GE(green.left, 64);
  // The screen text stays in its measured box: two 12 px characters centred at x 96.
  EXPECT_GE(green.left, 96 - 12);
  EXPECT_LE(green.right, 96 + 12);
  // Glyph cores show the text's colour, their edges a mix with the blue behind.
  int solid = 0, mixed = 0;
  // Stays in the left half, where only the sign is, so the caption cannot add to the counts.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      auto c = p.at(x, y);
      solid += c[0] > 200 && c[2] < 55 ? 1 : 0;
      // A half covered edge pixel has both red and blue near 128. Glyphs drawn without blending
      // would leave only pure red and pure blue, and this count would stay at 0.
      mixed += c[0] > 40 && c[0] < 215 && c[2] > 40 && c[2] < 215 ? 1 : 0;
    }
  EXPECT_GT(solid, 5);
  EXPECT_GT(mixed, 5);
}

TEST_F(CaptureFixture, WithoutTheFontFileTextFallsBackToTheBitmapFontWithOneWarning) {
  // The font path is set through a free function and not on the engine, so it outlives this test.
  // The destructor resets it on every way out, including a failed assertion.
  struct Restore {
    ~Restore() { detail::setTextFontPath(""); }
  } restore;
  detail::setTextFontPath("/no/such/dir/cogmarch-font.ttf");
  // Created before the first frame, so a warning given while the text is first drawn is caught.
  LogCapture log(engine.log());
  camera("Main", Color(0, 0, 0, 1));
  auto* panel = engine.createObject("Panel")->addComponent<Panel>();
  panel->draw = [&](Gui& g) { g.label(Rect{0, 20, 64, 18}, "HI Жук"); };
  // The first picture is dropped. A second frame with the same text is needed to show that the
  // warning is not repeated.
  shot();
  Picture p = shot();
  EXPECT_GT(inkOf(p, 0).count, 10);
  int warnings = 0;
  // Matches the file name, so unrelated warnings are not counted.
  for (const LogLine& l : log.lines())
    warnings += l.level == LogLevel::Warning && l.text.find("cogmarch-font.ttf") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);
}

TEST_F(CaptureFixture, AMaterialShowsWhatAnotherCameraDrewIntoItsRenderTexture) {
  auto monitor = std::make_shared<RenderTexture>(32, 32);
  monitor->setName("Monitor");
  // Depth -1 draws this camera before Main, so the texture already has its picture when Main's
  // quad shows it in the same frame.
  Camera* security = camera("Security", Color(0, 1, 0, 1), -1);
  security->targetTexture = monitor;
  security->object().setPosition(Vec3(100, 0, 0));  // sees nothing but its background
  camera("Main", Color(0, 0, 0, 1));
  auto screen = Material::create(Shader::find(engine, "Surface/Unlit"));
  screen->setMainTexture(monitor);
  quad(Vec3(0, 0, 2), screen);
  Picture p = shot();
  EXPECT_TRUE(near(p.at(32, 24), kGreen));
  EXPECT_TRUE(near(p.at(2, 2), kBlack));
}

TEST_F(CaptureFixture, ARenderTextureKeepsItsPictureAfterItsCameraStops) {
  auto monitor = std::make_shared<RenderTexture>(32, 32);
  monitor->setName("Monitor");
  Camera* security = camera("Security", Color(0, 1, 0, 1), -1);
  security->targetTexture = monitor;
  security->object().setPosition(Vec3(100, 0, 0));
  quad(Vec3(100, 0, 1), unlit(Color(1, 1, 0, 1)));  // fills the security camera's view
  camera("Main", Color(0, 0, 0, 1));
  auto screen = Material::create(Shader::find(engine, "Surface/Unlit"));
  screen->setMainTexture(monitor);
  SceneObject* shown = quad(Vec3(0, 0, 2), screen);
  shown->setActive(false);  // not on screen while the security camera draws
  shot();
  // From here on no camera draws into the texture, so what the quad shows can only come from the
  // frame before.
  security->setEnabled(false);
  shown->setActive(true);
  Picture p = shot();
  // Yellow is the quad the security camera saw. Green would mean that only that camera's clear had
  // been replayed, without its scene.
  EXPECT_TRUE(near(p.at(32, 24), kYellow));
}

TEST_F(CaptureFixture, ARenderImageChainStillReachesTheScreen) {
  Camera* main = camera("Main", Color(1, 0, 0, 1));
  // Two image hooks on one camera, so the picture passes through both effects before it gets to
  // the screen.
  main->object().addComponent<RadialBlur>();
  main->object().addComponent<ChromaticDistortion>();
  quad(Vec3(0, 0, 2), unlit(Color(0, 1, 0, 1)));
  Picture p = shot();
  ASSERT_EQ(renderer.frames().size(), 1u);
  EXPECT_EQ(renderer.frames()[0].hooks.size(), 2u);
  EXPECT_TRUE(near(p.at(32, 24), kGreen));  // the effects are shown as plain copies
  EXPECT_TRUE(near(p.at(2, 2), kRed));
}

TEST_F(CaptureFixture, PicturesFollowTheScreenSizeAndAreWrittenAsPng) {
  camera("Main", Color(0, 0, 1, 1));
  quad(Vec3(0, 0, 2), unlit(Color(1, 1, 0, 1)));
  // Resized after the capture was made for 64 x 48, so the picture has to take its size from the
  // device when it is drawn.
  engine.module<Device>()->setScreenSize(40, 20);
  engine.runFrame(1.0f / 60);
  auto path = std::filesystem::temp_directory_path() / ("cogmarch-shot-" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(capture->savePng(path.string(), error)) << error;
  int w = 0, h = 0, channels = 0;
  // The last argument makes stb_image return four channels whatever the file holds, which the
  // indexing in px relies on.
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  // Removed before the checks, so a failing one does not leave the file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(data);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  auto px = [&](int x, int y) {
    unsigned char* c = data + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return std::array<int, 3>{c[0], c[1], c[2]};
  };
  EXPECT_TRUE(near(px(0, 0), kBlue));
  EXPECT_TRUE(near(px(20, 10), kYellow));
  EXPECT_EQ(data[3], 255);  // opaque, whatever the background's alpha
  stbi_image_free(data);

  // Writing to a folder that does not exist has to return false.
  EXPECT_FALSE(writePng((std::filesystem::temp_directory_path() / "no-such-dir" / "x.png").string(), {}, 0, 0, error));
}

// The game writes pictures at the asked times into --out, and says where.
TEST(GamePictures, ScreenshotAtWritesPngFilesIntoTheOutFolder) {
  namespace fs = std::filesystem;
  fs::path out = fs::temp_directory_path() / ("cogmarch-shots-" + std::to_string(::getpid()));
  // Found from this source file's own path, so the source tree must be in place when the test
  // runs.
  fs::path content = fs::path(__FILE__).parent_path() / "content";
  // Both times lie before the end at 0.5 s, so two pictures are due. The paths are quoted in case
  // they hold spaces.
  auto run = testing_support::runGame("--content \"" + content.string() + "\" --seconds 0.5 --screenshot-at 0.1 --screenshot-at 0.3 --out \"" +
                                      out.string() + "\"");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Checked after the exit code: a run that cannot take pictures must still end with 0 and say so.
  if (run.output.find("Screenshots skipped") != std::string::npos) GTEST_SKIP() << run.output;
  auto shots = run.texts("screenshot");
  ASSERT_EQ(shots.size(), 2u) << run.output;
  for (int i = 0; i < 2; ++i) {
    // Files are numbered from 0 in the order the pictures are taken.
    fs::path file = out / ("screenshot-" + std::to_string(i) + ".png");
    EXPECT_NE(shots[i].find(file.filename().string()), std::string::npos) << shots[i];
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(data) << file;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    stbi_image_free(data);
  }
  fs::remove_all(out);
}

}  // namespace
}  // namespace platform
