#pragma once
// Shaders are named assets (kind "shader"), looked up by the names the game uses
// ("Transparent/Diffuse", "Hidden/MobileBloom"). The headless back end never compiles
// anything: a shader here is its declaration — properties with defaults, pass count,
// draw pass, tags, detail level and whether the device can run it — which is what the
// game asks of it and what the OpenGL back end will pair with real programs.

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/assets.h"

namespace platform {

class Engine;

enum class ShaderPropertyKind { Color, Float, Vector, Matrix, Texture };

struct ShaderProperty {
  std::string name;
  ShaderPropertyKind kind = ShaderPropertyKind::Float;
  Vec4 defaultValue{0.0f};  // colour, vector; a float default is x
};

// The passes of a camera's draw, in drawing order. Background, opaque and cut-out draws go
// near to far, so near surfaces hide far ones before the far ones are shaded; blended and
// overlay draws go far to near, so each mixes with what is already behind it.
enum class DrawPass { Background, Opaque, Cutout, Blended, Overlay };
std::vector<std::pair<std::string, DrawPass>> enumValues(DrawPass*);  // "Background", ...
inline bool drawsFarToNear(DrawPass p) { return p >= DrawPass::Blended; }

inline constexpr int kUnlimitedLOD = INT_MAX;

class Shader : public Asset {
public:
  static constexpr const char* kAssetKind = "shader";

  explicit Shader(std::string name);

  // Declared properties; a material of this shader "has" these (plus what it sets itself).
  void declare(std::string name, ShaderPropertyKind kind, Vec4 defaultValue = Vec4(0.0f));
  const ShaderProperty* findProperty(std::string_view name) const;
  const std::vector<ShaderProperty>& properties() const { return properties_; }

  // Whether the device can run it (tests switch it off to see effects disable themselves).
  bool isSupported() const { return supported_; }
  void setSupported(bool on) { supported_ = on; }
  // The shader level the device must reach (RenderCaps::shaderLevel); Shader::find marks a
  // shader above the device's level unsupported.
  int level() const { return level_; }
  void setLevel(int level) { level_ = level; }

  int passCount() const { return passCount_; }  // >= 1
  void setPassCount(int n) { passCount_ = n < 1 ? 1 : n; }
  // The draw pass its materials draw in unless a material picks its own.
  DrawPass drawPass() const { return drawPass_; }
  void setDrawPass(DrawPass p) { drawPass_ = p; }

  // The detail level this shader needs; it falls back when above the active cap
  // (min(maximumLOD, the global maximum)).
  int lod() const { return lod_; }
  void setLod(int lod) { lod_ = lod; }
  int maximumLOD() const { return maximumLOD_; }
  void setMaximumLOD(int lod) { maximumLOD_ = lod; }

  // Tags ("RenderType", replacement tags such as "Reflection"); "" when absent.
  std::string tag(std::string_view key) const;
  void setTag(std::string key, std::string value) { tags_[std::move(key)] = std::move(value); }
  const std::map<std::string, std::string, std::less<>>& tags() const { return tags_; }

  // ---- lookup and program-wide state, per engine ----
  // The shader of that name (built-in, registered, or content/assets/shader/<name>.json);
  // nullptr when there is none.
  static std::shared_ptr<Shader> find(Engine& engine, const std::string& name);
  static int globalMaximumLOD(Engine& engine);
  static void setGlobalMaximumLOD(Engine& engine, int lod);
  // Shader properties every material sees unless it sets its own (Renderer::globals()).
  static void setGlobalVector(Engine& engine, const std::string& name, Vec4 v);
  static void setGlobalColor(Engine& engine, const std::string& name, Color c);
  static void setGlobalFloat(Engine& engine, const std::string& name, float v);
  static void setGlobalMatrix(Engine& engine, const std::string& name, const Mat4& m);

private:
  std::vector<ShaderProperty> properties_;
  std::map<std::string, std::string, std::less<>> tags_;
  bool supported_ = true;
  int level_ = 20;
  int passCount_ = 1;
  DrawPass drawPass_ = DrawPass::Opaque;
  int lod_ = 100;
  int maximumLOD_ = kUnlimitedLOD;
};

}  // namespace platform
