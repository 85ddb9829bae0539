#pragma once
// Draws what a frame recorded into an OpenGL image: the screen's recorded operations (camera
// clears and scenes, the render-image chain's full-image draws and immediate quads, with
// render textures replayed on demand), then the GUI's draw list on top. It reads the
// records only (frame_record.h, texture.h, the GUI's draw list), never a component.
//
// What the pictures show: meshes in their material's main colour and texture (offset and
// scale included); lit ones through the surface programs of shaders/Surface/Lit.glsl (normal
// map, box-projected coordinates, the camera's recorded lights with the scene's ambient and
// distance darkness), or seen by a light from the eye where those are missing; cut-out,
// alpha-blended and additive surfaces (an additive flat card without a picture as a soft
// glow), line renderers as camera-facing ribbons, particles as camera-facing soft dots
// (or squares of their material's picture), text in the world and on the screen, screen
// pictures, and the GUI's fills, pictures and text. Text is drawn in the TrueType text font
// (truetype_font.h), tinted by its material's colour; where that font is missing, in the
// built-in bitmap font.
// Effect materials run their own programs (gl_effects.cpp, gl_surfaces.cpp): a full-image
// draw, immediate quads, a mesh, a line or particles whose material's shader has a program
// in the content's shaders folder ("Hidden/MobileBloom" is shaders/Hidden/MobileBloom.glsl,
// "Sprite/Additive" shaders/Sprite/Additive.glsl) is drawn through it, with the material's
// values as uniforms of the same names. Without one (no file, it did not compile, or the
// device does not support the shader) a full-image draw shows its source as it is,
// immediate quads show their material's main texture and vertex colours and surfaces are
// drawn by the window's own program, so the picture is never lost.
//
// Needs a current OpenGL 3.3 core context (a window's or an offscreen one) for its whole life.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/window/draw_plan.h"

namespace platform {
class Engine;
class Mesh;
class RenderTexture;
class Texture;
struct CameraRender;
struct DrawRecord;
struct GuiDrawCommand;
struct ImageOp;
struct OverlayRecord;
}  // namespace platform

namespace platform::detail {

class GlyphAtlas;
class TrueTypeFont;

// What one frame recorded, as this back end draws it: nothing but these records (and the
// assets they hold: meshes, textures, fonts' measures) is read.
struct RecordedFrame {
  int64_t frame = 0;                                   // the frame's number
  const std::vector<CameraRender>* renders = nullptr;  // this frame's camera renders
  const RenderTexture* screen = nullptr;               // the screen's recorded operations
  const std::vector<GuiDrawCommand>* gui = nullptr;    // the GUI pass's draw list
  std::string shaderDir;                               // effect programs; "" for none
  float gamma = 1.0f;                                  // applied to the finished frame
};

// The records `engine` keeps of the frame it has just run (its Renderer and Gui modules').
RecordedFrame recordedFrame(Engine& engine);

class GlFrameRenderer {
public:
  GlFrameRenderer();
  ~GlFrameRenderer();
  GlFrameRenderer(const GlFrameRenderer&) = delete;
  GlFrameRenderer& operator=(const GlFrameRenderer&) = delete;

  // False (with error()) when the program could not be built.
  bool ready() const { return program_ != 0; }
  const std::string& error() const { return error_; }

  // Draws the frame `engine` has just run into the frame image, width x height pixels.
  void drawFrame(Engine& engine, int width, int height);
  // The same from the records alone. A missing text font is reported once through `warning`.
  void drawFrame(const RecordedFrame& frame, int width, int height, std::string* warning = nullptr);

  unsigned frameFramebuffer() const { return frame_.fbo; }
  int frameWidth() const { return frame_.w; }
  int frameHeight() const { return frame_.h; }
  // Effect shaders that failed to build since the last call, each once: name and message.
  std::vector<std::pair<std::string, std::string>> takeShaderFailures();
  // The GLSL text an effect source becomes, for desktop GL 3.3 or for OpenGL ES 3.0.
  static std::string effectSource(const std::string& body, bool vertexStage, bool es);
  // The text of the effect program `name` in `dir` (`name`.glsl) with its `#include`d pieces
  // in place; "" (with `error`) when it or a piece cannot be read.
  static std::string effectText(const std::string& dir, const std::string& name, std::string* error = nullptr);
  // The window's own programs (not from the shaders folder), each stage's full text for
  // desktop GL 3.3 or, with `es`, for OpenGL ES 3.0.
  struct ProgramSource {
    std::string name, vertex, fragment;
  };
  static std::vector<ProgramSource> builtInProgramSources(bool es);
  // The lit surfaces' programs ("Surface/Lit", then "Surface/Lit Fast") made from the text
  // of shaders/Surface/Lit.glsl, for desktop GL 3.3 or, with `es`, for OpenGL ES 3.0.
  static std::vector<ProgramSource> surfaceProgramSources(const std::string& body, bool es);

  // The frame image as opaque RGBA bytes, top row first.
  std::vector<unsigned char> readFrame() const;

  struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f};
    Vec2 uv{0.0f};
    Color color{1.0f};
  };

  // Internals; all but Target are defined in gl_frame_parts.h.
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
  };
  struct MeshEntry;
  struct TextureEntry;
  struct ImageEntry;
  struct AtlasEntry;
  struct LightSet;
  struct Draw;
  struct ScenePass;
  struct TextLine;
  struct EffectProgram;
  struct SurfaceProgram;

private:
  // ---- replaying an image (gl_frame.cpp) ----
  // Replays an image's recorded operations into `target`; `name` is "" for the screen.
  void replay(const std::vector<ImageOp>& ops, const Target& target, const std::string& name);

  // ---- the program and the draw call (gl_program.cpp) ----
  bool buildProgram();  // false with error_ set
  // The surface programs from the shaders folder `dir` (failures go to shaderFailures_);
  // without them lit surfaces are drawn by the plain program.
  void buildSurfacePrograms(const std::string& dir);
  void destroySurfacePrograms();
  void setSurfaceUniforms(const SurfaceProgram& p, const Draw& d);
  void setPlainUniforms(const Draw& d);
  void submit(const Draw& d, unsigned vao, int first, int count, bool indexed);
  void stream(const Draw& d, const std::vector<Vertex>& triangles);  // from a scratch buffer

  // ---- GPU caches (gl_cache.cpp) ----
  bool ensureTarget(Target& t, int w, int h);
  void destroyTarget(Target& t);
  void bindTarget(const Target& t);
  unsigned textureId(const std::shared_ptr<const Texture>& t);
  unsigned imageOf(const RenderTexture& rt);  // replays it once per frame
  MeshEntry* meshEntry(const std::shared_ptr<const Mesh>& mesh);
  unsigned atlasTexture(const std::shared_ptr<const GlyphAtlas>& atlas, bool mipmapped);
  void prune();  // drops what went unused for a while
  void destroyCaches();

  // ---- the scene pass: one camera render (gl_scene.cpp) ----
  void drawScene(const CameraRender& rec, const Rect& area, const Target& target,
                 ImageOp::Parts parts = ImageOp::Parts::All);
  void bindSceneArea(const ScenePass& scene);
  void drawMesh(const ScenePass& scene, const DrawRecord& rd);
  void setUpSurface(Draw& d, const MaterialSnapshot& m, int lodCap);  // a lit mesh's surface values
  void drawLine(const ScenePass& scene, const DrawRecord& rd);
  void drawParticles(const ScenePass& scene, const DrawRecord& rd);
  void drawScreenPicture(const ScenePass& scene, const OverlayRecord& o);

  // ---- effect programs (gl_effects.cpp) ----
  // The program for the shader `m` names, or nullptr (built on first use, failures kept).
  const EffectProgram* effectProgram(const MaterialSnapshot& m);
  // Quads (x, y in 0..1 under `projection`) through an effect program into `target`.
  // `mainTexture` (when not 0) stands for the material's "_MainTex".
  bool drawEffect(const MaterialSnapshot& m, int pass, const std::vector<Vertex>& triangles, const Mat4& projection,
                  const Target& target, const ScenePass* scene, unsigned mainTexture = 0);
  // Replays what an image held at one moment into a scratch image of this frame.
  unsigned snapshotImage(const std::vector<ImageOp>& ops, const Texture& image);
  bool drawFogPlane(const ScenePass& scene, const DrawRecord& rd);
  // The pictures an effect program samples, resolved before any target is bound.
  std::vector<std::pair<int, unsigned>> effectTextures(const EffectProgram& program, const MaterialSnapshot& m,
                                                       unsigned mainTexture);
  // Binds the program with the material's values; returns the next free texture unit.
  int useEffect(const EffectProgram& program, const MaterialSnapshot& m, int pass, const Mat4& projection,
                const std::vector<std::pair<int, unsigned>>& textures);

  // ---- surface programs: meshes, lines and particles through their material's own program
  // (gl_surfaces.cpp). False when the material has none, so the caller draws it plainly.
  // `softEdges`: quads without a picture may be rounded off (meshes, particles; not lines).
  bool drawSurface(const ScenePass& scene, const MaterialSnapshot& m, const Draw& d, unsigned vao, int first, int count,
                   bool indexed, bool softEdges);
  bool drawStreamSurface(const ScenePass& scene, const MaterialSnapshot& m, const Draw& d,
                         const std::vector<Vertex>& triangles, bool softEdges);
  bool copySceneDepth(const Target& target, const Mat4& projection);
  void destroyEffects();

  // ---- text (gl_text.cpp) ----
  void drawWorldText(const ScenePass& scene, const DrawRecord& rd);
  void drawScreenText(const ScenePass& scene, const OverlayRecord& o);
  // Triangles for lines of text. Each line's box starts at its top-left corner in a y-down
  // space that `place` maps into the draw's; it is `cell.x` per character wide and `cell.y`
  // tall, and `em` is the font size in those units. With the text font the glyphs come from
  // its atlas for `emPixels` on screen (and the draw samples it); without, bitmap glyphs fill
  // the cells.
  void textTriangles(Draw& d, const std::vector<TextLine>& lines, Vec2 cell, float em, float alignment, float emPixels,
                     bool inWorld, const std::function<Vec3(Vec2)>& place, std::vector<Vertex>& out);

  // ---- the last pass: the frame's gamma (gl_gamma.cpp) ----
  void applyGamma(float gamma);
  void destroyGamma();

  // ---- the GUI's draw list (gl_gui.cpp) ----
  void drawGui(const std::vector<GuiDrawCommand>& list);

  std::string error_;
  unsigned program_ = 0;
  unsigned streamVao_ = 0, streamVbo_ = 0;
  unsigned white_ = 0;
  unsigned softDot_ = 0;  // particles without a picture of their own
  float maxAnisotropy_ = 0;  // 0: no anisotropic filtering
  Target frame_;
  Target gammaSource_;  // a copy of the frame the gamma pass reads
  unsigned gammaProgram_ = 0, gammaVao_ = 0;
  int gammaUniform_ = -1, gammaTextureUniform_ = -1;
  RecordedFrame recorded_;  // the frame being drawn (empty between frames)
  uint64_t serial_ = 0;
  int imageDepth_ = 0;  // nested render-texture replays
  std::shared_ptr<const TrueTypeFont> font_;  // this frame's text font; empty: the bitmap font

  struct Uniforms {
    int model, viewProjection, normalMatrix, uvTransform, texture, color, lit, cutoff, emission, eye;
  } u_{};

  std::unique_ptr<SurfaceProgram> surfacePrograms_[2];  // full, fast; empty: not built
  std::string surfaceDir_ = "\n";  // the folder they were built from ("\n": none tried yet)

  std::unordered_map<const Mesh*, std::unique_ptr<MeshEntry>> meshes_;
  std::unordered_map<const Texture*, std::unique_ptr<TextureEntry>> textures_;
  std::unordered_map<const RenderTexture*, std::unique_ptr<ImageEntry>> images_;
  std::map<std::pair<const GlyphAtlas*, bool>, std::unique_ptr<AtlasEntry>> atlases_;  // by atlas, mipmapped
  std::map<std::string, std::unique_ptr<EffectProgram>, std::less<>> effects_;  // by shader name
  std::vector<std::pair<std::string, std::string>> shaderFailures_;
  std::string shaderDir_;
  std::vector<std::unique_ptr<Target>> snapshots_;  // scratch images, reused frame to frame
  size_t snapshotsUsed_ = 0;
  Target sceneDepth_;  // a copy of the scene's depth for the fog
  unsigned sceneDepthTexture_ = 0;
  std::pair<int, int> depthTextureSize_{0, 0};
  Vec2 sceneNearFar_{0.3f, 1000.0f};  // of the scene whose depth sceneDepthTexture_ holds
};

}  // namespace platform::detail
