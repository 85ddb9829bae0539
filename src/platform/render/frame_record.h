#pragma once
// What the render model kept of one camera render, as plain data: its draws (meshes,
// lines, text, particles), the lights that reached it and the screen elements over it.
// Every value a picture needs is copied in when the draw is recorded, so a back end draws
// from these records alone and never looks at the components that made them (the OpenGL
// window does exactly that; tests read the same records). Handles name the component a
// record came from, for tests and tools; back ends leave them alone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/device/screen_space.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_kinds.h"
#include "platform/render/texture.h"
#include "platform/render/view_math.h"

namespace platform {

// One particle as its draw shows it: a camera-facing square.
struct SpriteRecord {
  Vec3 position{0.0f};  // world space
  float size = 1.0f;    // metres across
  Color color{1.0f};
};

// How a text's lines are laid out; the string itself sits beside it in the record.
struct TextLayout {
  int fontPixels = 16;       // the size drawn: the component's own, else its font's
  float advance = 0.6f;      // one character's width, in ems (from the font)
  float lineHeight = 1.2f;   // one line's height, in ems (from the font)
  float lineSpacing = 1.0f;  // multiplies lineHeight
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
};

// What one renderer drew in one camera.
struct DrawRecord {
  enum class Kind { Mesh, Line, Text, Particles };
  Kind kind = Kind::Mesh;
  ComponentHandle renderer;  // the renderer (or particle component)
  ObjectRef object;
  std::string objectName;
  int layer = 0;
  Mat4 localToWorld{1.0f};
  Bounds worldBounds;
  std::shared_ptr<const Mesh> mesh;  // Mesh
  int submesh = 0;                   // Mesh
  MaterialSnapshot material;         // as it was after the will-render calls
  DrawPass drawPass = DrawPass::Opaque;  // the material's
  float distance = 0;                // from the camera to the bounds' centre
  std::vector<Vec3> points;                // Line: world positions
  float startWidth = 0, endWidth = 0;      // Line: metres
  Color startColor{1.0f}, endColor{1.0f};  // Line: blended along its length
  std::string text;                  // Text: UTF-8, lines split at '\n'
  TextLayout textLayout;             // Text
  float metresPerPixel = 0.1f;       // Text: metres per font pixel in the object's plane
  Vec2 textSize{0.0f};               // Text: the box of all lines, in metres
  Color color{1.0f};                 // Text: multiplies the material's colour
  std::vector<SpriteRecord> particles;  // Particles: the live ones, in emission order
};

struct LightRecord {
  ComponentHandle light;
  std::string objectName;
  LightKind kind = LightKind::Point;
  Vec3 position{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  Color color{1.0f};
  float intensity = 1, range = 10, spotAngle = 30;
};

// A screen element drawn over one camera's image.
struct OverlayRecord {
  enum class Kind { Text, Texture };
  Kind kind = Kind::Text;
  ComponentHandle element;
  std::string objectName;
  int layer = 0;
  float order = 0;               // the object's z: higher draws later (on top)
  Rect screenRect;               // pixels, bottom-left origin
  std::string text;              // Text: UTF-8, lines split at '\n'
  TextLayout textLayout;         // Text
  MaterialSnapshot material;     // Text: the element's material, else its font's
  Color color{1.0f};             // the text's colour, or the picture's tint
  std::shared_ptr<const Texture> texture;  // Texture
};

// One camera's render.
struct CameraRender {
  ComponentHandle camera;
  std::string cameraName;   // the camera's object's name
  int64_t frame = 0;
  bool onRequest = false;   // Camera::render() rather than the frame's render phase
  Mat4 worldToCamera{1.0f};
  Mat4 projection{1.0f};
  Vec3 position{0.0f};
  Rect pixelRect;
  std::shared_ptr<const RenderTexture> target;  // nullptr: the screen
  std::string targetName;   // "" for the screen
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.0f};
  uint32_t cullingMask = 0;
  int depthTextureMode = 0;
  bool invertCulling = false;
  std::string replacementShader;  // "" without
  std::string replacementTag;
  std::vector<DrawRecord> draws;  // in drawing order: pass by pass, each near to far or
                                  // far to near as DrawPass says
  std::vector<LightRecord> lights;
  std::vector<OverlayRecord> overlays;  // in drawing order
  std::vector<std::string> hooks;       // type names of the render-image hooks, as run
  float gamma = 1.0f;  // the gamma the screen is presented with this frame (1: as drawn)
  Color ambient{0.0f};   // light every lit surface gets from nowhere in particular (Renderer::ambient)
  float darkness = 0;    // metres over which lit surfaces sink into the dark; 0: never
  int shaderLodCap = kUnlimitedLOD;  // the global maximum shader detail level when drawn
};

}  // namespace platform
