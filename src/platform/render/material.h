#pragma once
// Materials: a shader plus named properties (colours, floats, vectors, matrices, textures
// with offset and scale). Materials are named assets (kind "material") shared by every
// renderer that uses them; a renderer's material() gives that renderer its own copy.
//
// Properties live in a copy-on-write block, so taking a snapshot for a draw record costs a
// reference count, and a write after the snapshot copies the block once: the snapshot
// keeps the values the draw was made with.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/shader.h"
#include "platform/scene/assets.h"

namespace platform {

class Texture;

struct MaterialProperty {
  ShaderPropertyKind kind = ShaderPropertyKind::Float;
  Vec4 value{0.0f};       // colour, vector; float in x
  Mat4 matrix{1.0f};      // matrix
  std::shared_ptr<Texture> texture;  // texture (may be empty with offset/scale set)
  Vec2 offset{0.0f};      // texture offset, in texture units
  Vec2 scale{1.0f};       // texture tiling
};

// A set of named properties, as a material, a snapshot or the global store holds them.
class PropertyBlock {
public:
  using Map = std::map<std::string, MaterialProperty, std::less<>>;
  const MaterialProperty* find(std::string_view name) const;
  MaterialProperty& slot(std::string_view name, ShaderPropertyKind kind);  // created if absent
  const Map& all() const { return map_; }
  bool empty() const { return map_.empty(); }
  void clear() { map_.clear(); }

private:
  Map map_;
};

// The frozen state of a material at one moment (what a draw or a blit used).
struct MaterialSnapshot {
  std::shared_ptr<const Shader> shader;
  std::shared_ptr<const PropertyBlock> properties;
  std::string materialName;
  DrawPass drawPass = DrawPass::Opaque;

  bool valid() const { return properties != nullptr; }
  std::string shaderName() const { return shader ? shader->name() : std::string(); }
  // Values as the material would answer them (its own value, else the shader's default).
  bool has(std::string_view name) const;
  Color color(std::string_view name) const;
  float getFloat(std::string_view name) const;
  Vec4 vector(std::string_view name) const;
  Mat4 matrix(std::string_view name) const;
  std::shared_ptr<Texture> texture(std::string_view name) const;
  Vec2 textureOffset(std::string_view name) const;
  Vec2 textureScale(std::string_view name) const;
};

inline constexpr const char* kMainColor = "_Color";
inline constexpr const char* kMainTexture = "_MainTex";

class Material : public Asset {
public:
  static constexpr const char* kAssetKind = "material";

  explicit Material(std::shared_ptr<Shader> shader = nullptr);
  // A copy: same shader, properties, draw pass and name.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  static std::shared_ptr<Material> create(std::shared_ptr<Shader> shader, std::string name = {});
  static std::shared_ptr<Material> copyOf(const Material& other);

  // ---- shader ----
  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
  int passCount() const { return shader_ ? shader_->passCount() : 1; }
  std::string tag(std::string_view key) const { return shader_ ? shader_->tag(key) : std::string(); }

  // ---- named properties ----
  // Declared by the shader, or set on this material.
  bool hasProperty(std::string_view name) const;

  void setColor(std::string_view name, Color c);
  void setFloat(std::string_view name, float v);
  void setInt(std::string_view name, int v) { setFloat(name, float(v)); }
  void setVector(std::string_view name, Vec4 v);
  void setMatrix(std::string_view name, const Mat4& m);
  void setTexture(std::string_view name, std::shared_ptr<Texture> t);
  void setTextureOffset(std::string_view name, Vec2 offset);
  void setTextureScale(std::string_view name, Vec2 scale);
  // Reads give the material's own value, else the shader's declared default, else zero
  // (identity for a matrix, scale 1 for textures).
  Color color(std::string_view name) const;
  float getFloat(std::string_view name) const;
  Vec4 vector(std::string_view name) const;
  Mat4 matrix(std::string_view name) const;
  std::shared_ptr<Texture> texture(std::string_view name) const;
  Vec2 textureOffset(std::string_view name) const;
  Vec2 textureScale(std::string_view name) const;

  // ---- the main colour and texture ("_Color", "_MainTex") ----
  Color color() const { return color(kMainColor); }
  void setColor(Color c) { setColor(kMainColor, c); }
  std::shared_ptr<Texture> mainTexture() const { return texture(kMainTexture); }
  void setMainTexture(std::shared_ptr<Texture> t) { setTexture(kMainTexture, std::move(t)); }
  Vec2 mainTextureOffset() const { return textureOffset(kMainTexture); }
  void setMainTextureOffset(Vec2 o) { setTextureOffset(kMainTexture, o); }
  Vec2 mainTextureScale() const { return textureScale(kMainTexture); }
  void setMainTextureScale(Vec2 s) { setTextureScale(kMainTexture, s); }

  // ---- draw pass and bookkeeping ----
  // The material's own draw pass, or its shader's until one is set (and after resetDrawPass).
  DrawPass drawPass() const;
  void setDrawPass(DrawPass p) { drawPass_ = p; }
  void resetDrawPass() { drawPass_.reset(); }
  // Made at run time and never written back to content (effects' private materials).
  bool dontSave = false;

  void copyPropertiesFrom(const Material& other);
  MaterialSnapshot snapshot() const;
  const PropertyBlock& properties() const { return *props_; }
  // Bumped by every write (renderers and tests can tell a material changed).
  uint64_t version() const { return version_; }

private:
  PropertyBlock& mut();
  std::shared_ptr<Shader> shader_;
  std::shared_ptr<PropertyBlock> props_;
  std::optional<DrawPass> drawPass_;
  uint64_t version_ = 0;
};

}  // namespace platform
