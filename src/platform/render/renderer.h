#pragma once
// The Renderer module: phase 6 of the frame, and the state every draw goes through.
//
// Each frame, for each active enabled camera in depth order (see Camera::all):
//   1. cull: renderers that are enabled, on an active object, on a layer of the culling
//      mask and whose world bounds touch the frustum are visible to this camera; the first
//      time one becomes visible its object's components hear onShown;
//   2. beforeRender(camera) on the enabled components of each visible object;
//   3. the draw list is recorded with a snapshot of each material taken after step 2;
//   4. the camera's onCameraImage hooks run in component order, each output feeding the
//      next, the last one writing into the camera's target.
// After all cameras, renderers that no camera saw this frame (on-request renders
// included) hear onHidden. Particles advance in the after-frame phase.
//
// The headless back end keeps everything: frames() lists this frame's camera renders with
// their draws, lights and screen elements (frame_record.h); render textures keep the
// operations drawn into them (texture.h). The OpenGL back end presents the same records.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/device/screen_space.h"
#include "platform/render/camera.h"
#include "platform/render/frame_record.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/text.h"
#include "platform/render/texture.h"

namespace platform {

class RendererComponent;
class ParticleSystem;
class ParticleEmitter;

// What the device can do; tests switch features off to see effects give up.
struct RenderCaps {
  bool renderTextures = true;
  bool imageEffects = true;
  bool depthTextures = true;
  bool rgb565 = true;
  bool argbHalf = true;
  int shaderLevel = 50;  // shaders that need a higher level are unsupported (Shader::level)
};

class Renderer : public Module {
public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  int order() const override { return 80; }  // after animation in every phase
  void frameBegin() override;
  void afterFrameCalls() override;
  void render() override;
  void frameEnd() override;
  void sceneUnloading() override;

  Engine& engine() const { return engine_; }

  // ---- records of this frame ----
  const std::vector<CameraRender>& frames() const { return frames_; }
  // The latest render of `camera` this frame, or nullptr.
  const CameraRender* lastRender(const Camera& camera) const;
  // The screen's image (what the window presents), at the screen's size.
  RenderTexture& screen();
  // The gamma the window presents the screen with: above 1 brightens the darks, below 1
  // darkens them (colours become c^(1/gamma)). Kept in every camera render's record.
  float presentGamma() const { return presentGamma_; }
  void setPresentGamma(float gamma);  // clamped to 0.1 .. 5
  // Where the present gamma comes from: asked at the start of every render phase of every
  // engine (menus, loading screens and levels alike), so one stored setting brightens
  // every scene. The game sets it once; nullptr leaves the gamma to setPresentGamma.
  using PresentGammaSource = float (*)(Engine&);
  static void setPresentGammaSource(PresentGammaSource source);

  // ---- the scene's light ----
  // The light lit surfaces get from nowhere in particular, and the distance in metres over
  // which they sink into the dark (0: they do not). Each scene file may set them as
  // "settings": {"ambient": [r, g, b], "darkness": 16}; a scene without sets the defaults
  // back. Kept in every camera render's record.
  static constexpr Color kDefaultAmbient{0.07f, 0.07f, 0.08f, 1.0f};
  static constexpr float kDefaultDarkness = 16.0f;
  Color ambient() const { return ambient_; }
  void setAmbient(Color c) { ambient_ = c; }
  float darkness() const { return darkness_; }
  void setDarkness(float metres) { darkness_ = metres < 0 ? 0 : metres; }
  void sceneLoaded() override;

  // ---- cameras ----
  // Draws one camera now (the render phase and Camera::render use it).
  void renderCamera(Camera& camera, bool onRequest, std::shared_ptr<Shader> replacement = nullptr,
                    const std::string& replacementTag = {});
  // Mirrored views set this around their renders so front faces stay front faces.
  bool invertCulling() const { return invertCulling_; }
  void setInvertCulling(bool on) { invertCulling_ = on; }

  // ---- quality levels and device support ----
  static constexpr int kQualityLevelCount = 6;
  int qualityLevel() const { return qualityLevel_; }  // 0 (cheapest) .. 5 (richest)
  void setQualityLevel(int level);                   // clamped; kept for the run only
  RenderCaps& caps() { return caps_; }
  bool supportsRenderTextures() const { return caps_.renderTextures; }
  bool supportsImageEffects() const { return caps_.imageEffects; }
  bool supportsDepthTextures() const { return caps_.depthTextures; }
  bool supportsRenderTextureFormat(RenderTextureFormat f) const;

  // ---- shaders ----
  int globalMaximumShaderLOD() const { return globalMaximumLOD_; }
  void setGlobalMaximumShaderLOD(int lod) { globalMaximumLOD_ = lod; }
  PropertyBlock& globals() { return globals_; }  // global shader properties

  // ---- temporary render textures ----
  // A pooled image of that size and format, free until released. Contents are undefined
  // (here: empty). Temporaries not released by the end of the frame are logged once and
  // reclaimed.
  std::shared_ptr<RenderTexture> getTemporary(int width, int height, int depthBits = 0,
                                              RenderTextureFormat format = RenderTextureFormat::Default);
  void releaseTemporary(const std::shared_ptr<RenderTexture>& rt);
  void releaseTemporary(RenderTexture* rt);
  int temporariesInUse() const;
  int temporaryPoolSize() const { return static_cast<int>(pool_.size()); }

  // ---- drawing into images ----
  // The image draws go to; nullptr = the screen. Blits set it to their destination.
  RenderTexture* activeTarget() const { return activeTarget_; }
  void setActiveTarget(RenderTexture* rt) { activeTarget_ = rt; }
  // Full-image draw of `source` into `destination` (nullptr = the screen) through
  // `material` pass `pass` (-1 = all passes), with the source bound as "_MainTex" on the
  // material. Without a material it is a plain copy; without a source nothing is bound.
  void blit(Texture* source, RenderTexture* destination, Material* material = nullptr, int pass = -1);

  // Immediate quads into the active target. The matrices are a stack: pushMatrices, set
  // an orthographic 0..1 projection (x, y in 0..1; z from -100 to 100 passes through),
  // draw, popMatrices.
  void pushMatrices();
  void popMatrices();
  void loadOrthographic();
  const Mat4& projection() const { return projection_; }
  void setProjection(const Mat4& m) { projection_ = m; }
  // Takes the material's snapshot now (as setting a pass uploads it).
  void beginQuads(const Material& material, int pass);
  void texCoord(Vec2 uv) { uv_ = uv; }
  void color(Color c) { color_ = c; }
  void vertex(Vec3 position);  // with the current texture coordinate and colour
  // Records the quads (four vertices each; a partial quad at the end is dropped).
  void endQuads();

  // ---- registration (renderer components and particles call these) ----
  void add(RendererComponent* r);
  void remove(RendererComponent* r);
  void add(ParticleSystem* p);
  void remove(ParticleSystem* p);
  void add(ParticleEmitter* p);
  void remove(ParticleEmitter* p);
  void add(Camera* c);
  void remove(Camera* c);
  // Active, enabled cameras in creation order (Camera::all sorts them by depth).
  std::vector<Camera*> cameras() const;
  void add(Light* l);
  void remove(Light* l);
  void addScreenElement(Component* c);  // ScreenText, ScreenTexture
  void removeScreenElement(Component* c);
  Random& particleRandom() { return particleRandom_; }

private:
  struct PoolEntry {
    std::shared_ptr<RenderTexture> rt;
    bool inUse = false;
    int64_t lastUsed = 0;
    bool warned = false;
  };
  void runHooks(Camera& camera, RenderTexture* target, CameraRender& record, size_t sceneIndex);
  void sendInvisible();
  void recordDraws(Camera& camera, CameraRender& rec, const std::vector<RendererComponent*>& visible,
                   const std::shared_ptr<Shader>& replacement);

  Engine& engine_;
  std::vector<CameraRender> frames_;
  float presentGamma_ = 1.0f;
  Color ambient_ = kDefaultAmbient;
  float darkness_ = kDefaultDarkness;
  // Draw lists of earlier frames, emptied but keeping their capacity (a level's draw list
  // is large enough that fresh allocations every frame show in the profile).
  std::vector<std::vector<DrawRecord>> spareDraws_;
  // recordDraws' working lists, kept for their capacity: what will be drawn, in which
  // pass and how far away, before any record is made (see there).
  struct PendingDraw {
    DrawPass pass;
    float distance;
    DrawRecord::Kind kind;
    uint32_t slot;      // Mesh: the material slot
    uint32_t renderer;  // index into the visible renderers and boundsScratch_; particles: unused
    Component* particles = nullptr;
    bool emitter = false;
  };
  std::vector<PendingDraw> pendingScratch_;
  std::vector<Bounds> boundsScratch_;
  std::shared_ptr<RenderTexture> screen_;
  bool invertCulling_ = false;
  int qualityLevel_ = 5;
  RenderCaps caps_;
  int globalMaximumLOD_ = kUnlimitedLOD;
  PropertyBlock globals_;
  std::vector<PoolEntry> pool_;
  RenderTexture* activeTarget_ = nullptr;
  Mat4 projection_{1.0f};
  std::vector<Mat4> matrixStack_;
  bool inQuads_ = false;
  ImageOp quads_;
  Vec2 uv_{0.0f};
  Color color_{1.0f};
  std::vector<ComponentHandle> renderers_;
  std::vector<ComponentHandle> systems_;
  std::vector<ComponentHandle> emitters_;
  std::vector<ComponentHandle> lights_;
  std::vector<ComponentHandle> cameras_;
  std::vector<ComponentHandle> screenElements_;
  Random particleRandom_;
  int renderDepth_ = 0;  // nested camera renders (a render inside a will-render call)
  // Which objects a render has told already, by handle slot; see renderCamera.
  struct TellMark {
    uint64_t pass = 0;
    uint32_t generation = 0;
  };
  uint64_t renderPass_ = 0;
  std::array<std::vector<TellMark>, 4> tellMarks_;
};

// Adds the Renderer module (and the Device if missing) and registers the asset kinds
// "material", "shader", "texture", "rendertexture", "cubemap", "mesh" and "font" with the
// built-in shaders, textures and primitive meshes. A second call returns the existing one.
Renderer& installRenderer(Engine& engine);

}  // namespace platform
