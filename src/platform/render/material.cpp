/*
 * Stores named shader properties and answers reads of them, both for live materials and for the
 * snapshots that draws keep. Vector, colour and float reads try the block's own entry, then the
 * shader's declared default, then zero; matrices and textures have no shader fallback. Materials
 * and snapshots may share one block, so each property setter goes through mut(), which first
 * separates a shared block and then counts the write.
 */
#include "platform/render/material.h"

#include "platform/render/texture.h"

namespace platform {

// ---- PropertyBlock ---------------------------------------------------------------------

const MaterialProperty* PropertyBlock::find(std::string_view name) const {
  auto it = map_.find(name);
  return it == map_.end() ? nullptr : &it->second;
}

// Only the kind is overwritten; the other members stay. Setting a texture and its offset under one
// name thus fills a single slot, in either order.
MaterialProperty& PropertyBlock::slot(std::string_view name, ShaderPropertyKind kind) {
  auto it = map_.find(name);
  if (it == map_.end()) it = map_.emplace(std::string(name), MaterialProperty{}).first;
  // A write of another kind turns the slot into that kind (as the shader would read it).
  it->second.kind = kind;
  return it->second;
}

// ---- shared lookups (material or snapshot) -------------------------------------------

namespace {

const MaterialProperty* own(const PropertyBlock* b, std::string_view name) { return b ? b->find(name) : nullptr; }

const ShaderProperty* declared(const Shader* s, std::string_view name) { return s ? s->findProperty(name) : nullptr; }

Vec4 valueOf(const PropertyBlock* b, const Shader* s, std::string_view name) {
  // An entry of any kind hides the shader's default: a name only ever given a texture reads as
  // zero here.
  if (auto* p = own(b, name)) return p->value;
  if (auto* d = declared(s, name)) return d->defaultValue;
  return Vec4(0.0f);
}

Mat4 matrixOf(const PropertyBlock* b, std::string_view name) {
  // The kind is checked because a slot later rewritten as a float still holds its old matrix; it
  // must read as identity.
  if (auto* p = own(b, name); p && p->kind == ShaderPropertyKind::Matrix) return p->matrix;
  return Mat4(1.0f);
}

}  // namespace

bool MaterialSnapshot::has(std::string_view name) const {
  // A default-made snapshot has neither block nor shader, so these reads go through helpers that
  // accept null.
  return own(properties.get(), name) || declared(shader.get(), name);
}
Color MaterialSnapshot::color(std::string_view name) const { return valueOf(properties.get(), shader.get(), name); }
float MaterialSnapshot::getFloat(std::string_view name) const { return valueOf(properties.get(), shader.get(), name).x; }
Vec4 MaterialSnapshot::vector(std::string_view name) const { return valueOf(properties.get(), shader.get(), name); }
Mat4 MaterialSnapshot::matrix(std::string_view name) const { return matrixOf(properties.get(), name); }
std::shared_ptr<Texture> MaterialSnapshot::texture(std::string_view name) const {
  auto* p = own(properties.get(), name);
  return p ? p->texture : nullptr;
}
Vec2 MaterialSnapshot::textureOffset(std::string_view name) const {
  auto* p = own(properties.get(), name);
  return p ? p->offset : Vec2(0.0f);
}
Vec2 MaterialSnapshot::textureScale(std::string_view name) const {
  auto* p = own(properties.get(), name);
  return p ? p->scale : Vec2(1.0f);
}

// ---- Material -------------------------------------------------------------------------

Material::Material(std::shared_ptr<Shader> shader)
    : shader_(std::move(shader)), props_(std::make_shared<PropertyBlock>()) {}

// The version is not carried over: a copy counts its own writes from zero.
Material::Material(const Material& other)
    : Asset(other),
      dontSave(other.dontSave),
      shader_(other.shader_),
      props_(other.props_),  // shared until either side writes
      drawPass_(other.drawPass_) {}

std::shared_ptr<Material> Material::create(std::shared_ptr<Shader> shader, std::string name) {
  auto m = std::make_shared<Material>(std::move(shader));
  // The argument has been moved from by now, so the fallback name is read from the material's own
  // shader.
  m->setName(name.empty() && m->shader_ ? m->shader_->name() : std::move(name));
  return m;
}

std::shared_ptr<Material> Material::copyOf(const Material& other) { return std::make_shared<Material>(other); }

PropertyBlock& Material::mut() {
  // After a snapshot the block has two owners, so the first write copies it; a second write finds
  // one owner and changes it in place. Don't keep the returned reference past the next snapshot or
  // copy, as writing through it would alter the shared block.
  if (props_.use_count() > 1) props_ = std::make_shared<PropertyBlock>(*props_);
  // Counts writes, not changes: setting an equal value bumps it too.
  ++version_;
  return *props_;
}

bool Material::hasProperty(std::string_view name) const {
  return props_->find(name) != nullptr || declared(shader_.get(), name);
}

void Material::setColor(std::string_view name, Color c) { mut().slot(name, ShaderPropertyKind::Color).value = c; }
void Material::setFloat(std::string_view name, float v) {
  mut().slot(name, ShaderPropertyKind::Float).value = Vec4(v, 0, 0, 0);
}
void Material::setVector(std::string_view name, Vec4 v) { mut().slot(name, ShaderPropertyKind::Vector).value = v; }
void Material::setMatrix(std::string_view name, const Mat4& m) {
  mut().slot(name, ShaderPropertyKind::Matrix).matrix = m;
}
// Setting a null texture keeps the entry, so hasProperty still answers true for the name.
void Material::setTexture(std::string_view name, std::shared_ptr<Texture> t) {
  mut().slot(name, ShaderPropertyKind::Texture).texture = std::move(t);
}
void Material::setTextureOffset(std::string_view name, Vec2 offset) {
  mut().slot(name, ShaderPropertyKind::Texture).offset = offset;
}
void Material::setTextureScale(std::string_view name, Vec2 scale) {
  mut().slot(name, ShaderPropertyKind::Texture).scale = scale;
}

Color Material::color(std::string_view name) const { return valueOf(props_.get(), shader_.get(), name); }
float Material::getFloat(std::string_view name) const { return valueOf(props_.get(), shader_.get(), name).x; }
Vec4 Material::vector(std::string_view name) const { return valueOf(props_.get(), shader_.get(), name); }
Mat4 Material::matrix(std::string_view name) const { return matrixOf(props_.get(), name); }
std::shared_ptr<Texture> Material::texture(std::string_view name) const {
  auto* p = props_->find(name);
  return p ? p->texture : nullptr;
}
Vec2 Material::textureOffset(std::string_view name) const {
  auto* p = props_->find(name);
  return p ? p->offset : Vec2(0.0f);
}
Vec2 Material::textureScale(std::string_view name) const {
  auto* p = props_->find(name);
  return p ? p->scale : Vec2(1.0f);
}

DrawPass Material::drawPass() const {
  if (drawPass_) return *drawPass_;
  return shader_ ? shader_->drawPass() : DrawPass::Opaque;
}

void Material::copyPropertiesFrom(const Material& other) {
  // Replaces the whole block, dropping entries the other material lacks; shader and draw pass
  // stay. The block is shared until either side writes.
  props_ = other.props_;
  ++version_;
}

MaterialSnapshot Material::snapshot() const {
  MaterialSnapshot s;
  s.shader = shader_;
  s.properties = props_;
  s.materialName = name();
  // Resolved now, so a later setDrawPass or setShader on the material leaves the snapshot's pass
  // as it was.
  s.drawPass = drawPass();
  return s;
}

}  // namespace platform
