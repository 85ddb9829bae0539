/*
 * Turns materials, recorded image operations, particle positions and line points into plain values
 * that a renderer can act on. The four results do not feed one another, and no state is kept
 * between calls. Replaying is the most involved part: the operations are walked in order and
 * become clear, scene, blit and quad steps, sometimes with redrawn cameras put in front. Blit and
 * quad steps point into the caller's operation list, so that list must stay alive and unchanged
 * while the steps are in use.
 */
#include "platform/window/draw_plan.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "platform/render/render_assets.h"

namespace platform::detail {

namespace {

// Finds the needle anywhere in the text, ignoring case and word borders, so "text" is also found
// in "Texture". The casts matter because std::tolower is undefined for a negative char.
bool containsWord(const std::string& haystack, std::string_view needle) {
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != haystack.end();
}

Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

SurfaceLook surfaceLook(const MaterialSnapshot& m, DrawPass pass) {
  SurfaceLook look;
  if (!m.valid()) return look;
  const std::string shader = m.shaderName();
  // The first match wins, so the order of these tests is a rule. A name such as
  // "Transparent/Cutout" cuts because "cutout" is tested before "transparent", and an additive
  // shader stays additive even in a cut-out or blended pass.
  if (containsWord(shader, "additive") || containsWord(shader, "glow")) look.blend = BlendMode::Additive;
  else if (containsWord(shader, "cutout") || pass == DrawPass::Cutout) look.blend = BlendMode::Cutout;
  else if (drawsFarToNear(pass) || containsWord(shader, "transparent")) look.blend = BlendMode::AlphaBlend;

  for (const char* word : {"unlit", "sprite", "text", "hidden", "skybox"})
    if (containsWord(shader, word)) look.lit = false;
  if (look.blend == BlendMode::Additive) look.lit = false;

  // The doubled tint is clamped per channel, alpha included: 0.5 becomes 1, and 0.8 becomes 1.6
  // and then 1.
  if (m.has(kMainColor)) look.color = m.color(kMainColor);
  else if (m.has("_TintColor")) look.color = glm::clamp(m.color("_TintColor") * 2.0f, Color(0.0f), Color(1.0f));
  look.texture = m.texture(kMainTexture);
  look.uvScale = m.textureScale(kMainTexture);
  look.uvOffset = m.textureOffset(kMainTexture);
  if (look.blend == BlendMode::Cutout) look.cutoff = m.has(kAlphaCutProperty) ? m.getFloat(kAlphaCutProperty) : 0.5f;
  // The strongest of these properties counts, not their sum: values of 0.2 and 3 give max(0.2, 1)
  // = 1.
  for (const char* name : {"_SelfIllumination", "_SelfIllumStrength", kGlowProperty})
    if (m.has(name)) look.emission = std::max(look.emission, std::clamp(m.getFloat(name), 0.0f, 1.0f));
  if (containsWord(shader, "self-illumin")) look.emission = std::max(look.emission, 0.35f);
  return look;
}

bool holdsOlderScene(const std::vector<ImageOp>& ops, int64_t frame) {
  return std::any_of(ops.begin(), ops.end(), [&](const ImageOp& op) { return op.kind == ImageOp::Kind::Scene && op.frame != frame; });
}

std::vector<ImageStep> planImage(const std::vector<ImageOp>& ops, const std::vector<CameraRender>& frames, int width,
                                 int height, const std::string& targetName, int64_t frame) {
  const Rect whole{0, 0, float(width), float(height)};
  const bool isScreen = targetName.empty();
  // Clipped to the image, so a 400 pixel wide rect at x = 600 on an 800 pixel wide image keeps a
  // width of 200.
  auto areaOf = [&](const CameraRender& r) {
    return r.targetName == targetName ? intersect(r.pixelRect, whole) : whole;
  };
  // The camera render a Scene operation at `i` refers to, or nullptr.
  auto renderAt = [&](size_t i, const std::string& camera) -> const CameraRender* {
    if (i >= ops.size() || ops[i].kind != ImageOp::Kind::Scene || ops[i].camera != camera) return nullptr;
    // A negative `frame` switches this test off. The index check that follows also covers
    // operations whose camera record is no longer in `frames`.
    if (frame >= 0 && ops[i].frame != frame) return nullptr;
    return ops[i].sceneIndex < frames.size() ? &frames[ops[i].sceneIndex] : nullptr;
  };

  std::vector<ImageStep> steps;
  // A skybox camera clears to its background colour here just as a solid one does. A depth-only
  // camera keeps the colours beneath it, and one that clears nothing adds no step.
  auto clearFor = [&](const CameraRender& r, Rect area) {
    ImageStep s;
    s.kind = ImageStep::Kind::Clear;
    s.area = area;
    s.color = r.backgroundColor;
    switch (r.clearFlags) {
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor: steps.push_back(s); break;
      case CameraClearFlags::Depth:
        s.clearColor = false;
        steps.push_back(s);
        break;
      case CameraClearFlags::Nothing: break;
    }
  };

  // A partial camera clear at the start dropped the screen cameras drawn before it.
  if (isScreen && !ops.empty() && ops[0].kind == ImageOp::Kind::Clear && ops[0].clearColorBuffer) {
    const CameraRender* first = renderAt(1, ops[0].camera);
    // A non-null `first` proves that ops[1] exists and is a scene of the clearing camera, which
    // makes the ops[1] access below valid. If that scene has index 2 and covers half the screen,
    // cameras 0 and 1 are redrawn first.
    if (first && areaOf(*first) != whole) {
      for (size_t i = 0; i < ops[1].sceneIndex && i < frames.size(); ++i) {
        const CameraRender& r = frames[i];
        if (!r.targetName.empty() || r.target) continue;
        clearFor(r, areaOf(r));
        ImageStep scene;
        scene.kind = ImageStep::Kind::Scene;
        scene.sceneIndex = i;
        scene.area = areaOf(r);
        steps.push_back(scene);
      }
    }
  }

  for (size_t i = 0; i < ops.size(); ++i) {
    const ImageOp& op = ops[i];
    ImageStep s;
    switch (op.kind) {
      case ImageOp::Kind::Clear: {
        s.kind = ImageStep::Kind::Clear;
        s.clearColor = op.clearColorBuffer;
        s.clearDepth = op.clearDepth;
        s.color = op.clearColor;
        // A clear does not carry its own area, so it is taken from the same camera's scene
        // directly after it. Without such a scene the whole image is cleared.
        const CameraRender* r = op.camera.empty() ? nullptr : renderAt(i + 1, op.camera);
        s.area = r ? areaOf(*r) : whole;
        break;
      }
      case ImageOp::Kind::Scene:
        // This `continue` belongs to the for loop, not the switch, so the push_back below is
        // skipped and no step is made.
        if (op.sceneIndex >= frames.size() || (frame >= 0 && op.frame != frame)) continue;
        s.kind = ImageStep::Kind::Scene;
        s.sceneIndex = op.sceneIndex;
        s.parts = op.parts;
        s.area = areaOf(frames[op.sceneIndex]);
        break;
      case ImageOp::Kind::Blit:
        s.kind = ImageStep::Kind::Blit;
        s.area = whole;
        s.op = &op;
        break;
      case ImageOp::Kind::Quads:
        if (op.vertices.empty()) continue;
        s.kind = ImageStep::Kind::Quads;
        s.area = whole;
        s.op = &op;
        break;
    }
    steps.push_back(s);
  }
  return steps;
}

std::vector<int> backToFront(const std::vector<Vec3>& positions, Vec3 eye) {
  std::vector<int> order(positions.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<float> d(positions.size());
  // Squared distances sort the same way as distances, so no square root is needed.
  for (size_t i = 0; i < positions.size(); ++i) d[i] = glm::dot(positions[i] - eye, positions[i] - eye);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return d[a] > d[b]; });
  return order;
}

std::vector<RibbonVertex> buildRibbon(const std::vector<Vec3>& points, float startWidth, float endWidth, Vec3 eye) {
  std::vector<RibbonVertex> out;
  if (points.size() < 2) return out;
  std::vector<float> along(points.size(), 0.0f);
  for (size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
  const float total = along.back();
  // Guards the division below. Points at x = 0, 1 and 4 give a total of 4 and `along` values of 0,
  // 0.25 and 1.
  if (total <= 1e-6f) return out;
  for (float& a : along) a /= total;

  // Each point's side vector: across the local direction, in the plane facing the eye.
  std::vector<Vec3> side(points.size());
  Vec3 lastSide(0.0f);
  for (size_t i = 0; i < points.size(); ++i) {
    // An inner point takes the direction between its two neighbours. Both segments that meet there
    // then share one side vector, so the strip has no gap at the bend.
    Vec3 dir = i == 0 ? points[1] - points[0]
               : i + 1 == points.size() ? points[i] - points[i - 1]
                                        : points[i + 1] - points[i - 1];
    Vec3 toEye = eye - points[i];
    Vec3 s = glm::cross(dir, toEye);
    float len = glm::length(s);
    if (len < 1e-8f) {
      // Looking straight down the line here: keep the neighbour's side, or any normal.
      s = lastSide != Vec3(0.0f) ? lastSide : glm::cross(dir, std::abs(dir.y) < 0.9f * glm::length(dir) ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
      len = glm::length(s);
    }
    // The length can still be zero when the direction itself is zero, for example where a line
    // doubles back onto the same spot. A fixed axis then avoids dividing by zero.
    side[i] = len > 0 ? s / len : Vec3(1, 0, 0);
    lastSide = side[i];
  }
  auto vertex = [&](size_t i, float v) {
    float w = startWidth + (endWidth - startWidth) * along[i];
    RibbonVertex rv;
    rv.position = points[i] + side[i] * (w * (v - 0.5f));
    rv.uv = Vec2(along[i], v);
    rv.along = along[i];
    return rv;
  };
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    // Repeated points would only add triangles without any length.
    if (glm::length(points[i + 1] - points[i]) <= 1e-8f) continue;
    RibbonVertex a0 = vertex(i, 0), a1 = vertex(i, 1), b0 = vertex(i + 1, 0), b1 = vertex(i + 1, 1);
    out.insert(out.end(), {a0, b0, a1, a1, b0, b1});
  }
  return out;
}

}  // namespace platform::detail
