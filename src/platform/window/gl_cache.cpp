// The GPU side of what frames record: render targets, and caches of meshes, pictures,
// replayed render textures and glyph atlases. A cached object follows its asset by a
// content fingerprint (checked once per frame) and goes when its asset does or when it has
// gone unused for a while.
#include <algorithm>
#include <cstring>

#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/window/gl_frame_parts.h"
#include "platform/window/truetype_font.h"

namespace platform::detail {

namespace {

// The comparison in prune is strict: an entry last used at serial 100 survives a prune at 220 and
// goes at 221.
constexpr uint64_t kUnusedFramesKept = 120;  // cached GPU objects unused this long go

// A cheap content fingerprint, to notice meshes and pictures changed in place.
struct Fingerprint {
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      // Copying through memcpy allows data at any alignment, where reading through a cast pointer
      // would not.
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 1099511628211ull;
      // Multiplication carries changes only towards higher bits. Shifting the high half down lets
      // a change in the top bytes of a word reach the low bits as well.
      h ^= h >> 29;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void addVector(const std::vector<T>& v) {
    // The length goes in first so that neighbouring lists cannot run together: moving an element
    // from the end of one list to the start of the next changes the result. Elements are hashed as
    // raw bytes, so a type with padding could differ while its values are equal.
    uint64_t n = v.size();
    add(&n, sizeof(n));
    if (!v.empty()) add(v.data(), v.size() * sizeof(T));
  }
};

// Works on whatever is bound to GL_TEXTURE_2D, so the texture must be bound first. Trilinear gets
// plain linear filtering here; textureId raises it once mipmaps exist.
void applySampling(const Texture& t) {
  GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

// ---- render targets -----------------------------------------------------------------------

bool GlFrameRenderer::ensureTarget(Target& t, int w, int h) {
  // GL has no use for an attachment without any pixels, so an empty size becomes 1 x 1. A target
  // that already fits is returned untouched: neither bound nor cleared. A new one is left bound
  // with the scissor test off, so a caller in the middle of other drawing has to bind its own
  // target again.
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (t.fbo && t.w == w && t.h == h) return true;
  destroyTarget(t);
  t.w = w;
  t.h = h;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The scissor box also limits glClear, so with it on, part of the new storage would keep
  // undefined contents.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return ok;
}

void GlFrameRenderer::destroyTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Zeroing the handles makes a second call harmless and makes ensureTarget build the target
  // again.
  t = Target{};
}

void GlFrameRenderer::bindTarget(const Target& t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, t.w, t.h);
  glDisable(GL_SCISSOR_TEST);
}

// ---- meshes, pictures, render textures --------------------------------------------------

GlFrameRenderer::MeshEntry* GlFrameRenderer::meshEntry(const std::shared_ptr<const Mesh>& mesh) {
  // The pointer returned belongs to the cache and lasts until prune, destroyCaches or a reused
  // address removes the entry. Callers must handle nullptr, which stands for no mesh or one
  // without vertices.
  if (!mesh || mesh->vertices.empty()) return nullptr;
  auto& slot = meshes_[mesh.get()];
  if (slot && slot->mesh.lock() != mesh) {  // the address was reused by another mesh
    glDeleteVertexArrays(1, &slot->vao);
    glDeleteBuffers(1, &slot->vbo);
    glDeleteBuffers(1, &slot->ibo);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<MeshEntry>();
    // Only a weak reference is kept, so the cache does not keep the mesh alive, and the address
    // used as key can later belong to another one.
    slot->mesh = mesh;
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vbo);
    glGenBuffers(1, &slot->ibo);
  }
  MeshEntry* e = slot.get();
  e->lastUsed = serial_;
  // Reading all the vertex data is the costly part, so it happens once per serial. A mesh changed
  // after its first use in a frame shows the change when the serial moves on.
  if (e->checked == serial_) return e;
  e->checked = serial_;

  const Mesh& m = *mesh;
  Fingerprint f;
  f.addVector(m.vertices);
  f.addVector(m.normals);
  f.addVector(m.uv);
  f.addVector(m.colors);
  for (int s = 0; s < m.subMeshCount(); ++s) f.addVector(m.triangles(s));
  // A new entry has no ranges yet, so it gets built whatever its initial fingerprint is.
  if (f.h == e->fingerprint && !e->ranges.empty()) return e;
  e->fingerprint = f.h;

  const size_t n = m.vertices.size();
  std::vector<Vertex> vertices(n);
  for (size_t i = 0; i < n; ++i) {
    vertices[i].position = m.vertices[i];
    // An optional list is used only when it has one value per vertex. With any other length, the
    // vertex keeps its default, or for normals gets a computed one.
    if (m.uv.size() == n) vertices[i].uv = m.uv[i];
    if (m.colors.size() == n) vertices[i].color = m.colors[i];
    if (m.normals.size() == n) vertices[i].normal = m.normals[i];
  }
  std::vector<unsigned> indices;
  e->ranges.clear();
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& tris = m.triangles(s);
    int first = int(indices.size());
    // Left-over indices at the end are ignored: seven indices give two triangles.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      int a = tris[t], b = tris[t + 1], c = tris[t + 2];
      // One bad index drops the whole triangle, which keeps the GPU from reading outside the
      // vertex buffer.
      if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) continue;
      indices.insert(indices.end(), {unsigned(a), unsigned(b), unsigned(c)});
      if (m.normals.size() != n) {
        // No normals given: area-weighted face normals, as Mesh::recalculateNormals makes them.
        Vec3 fn = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        vertices[a].normal += fn;
        vertices[b].normal += fn;
        vertices[c].normal += fn;
      }
    }
    // Holds the first index and the count, in indices rather than bytes. Two triangles followed by
    // one give (0, 6) and (6, 3). A submesh without usable triangles still adds a range with count
    // 0, so that range s stays submesh s.
    e->ranges.emplace_back(first, int(indices.size()) - first);
  }
  if (m.normals.size() != n)
    for (auto& v : vertices) v.normal = normalizedOrZero(v.normal);

  // The vertex array records the attribute layout and the index buffer binding, so it is bound
  // before either is set. It is unbound at the end so that a later index buffer binding does not
  // end up in this mesh.
  glBindVertexArray(e->vao);
  glBindBuffer(GL_ARRAY_BUFFER, e->vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
  setVertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned)), indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return e;
}

unsigned GlFrameRenderer::textureId(const std::shared_ptr<const Texture>& t) {
  if (!t) return white_;
  // This path may replay a whole image and change bindings. Get texture ids before setting up a
  // draw, and bind the returned id yourself, because a cache hit binds nothing.
  if (t->kind() == Texture::Kind::RenderTexture) return imageOf(static_cast<const RenderTexture&>(*t));

  auto& slot = textures_[t.get()];
  if (slot && slot->texture.lock() != t) {
    glDeleteTextures(1, &slot->id);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<TextureEntry>();
    slot->texture = t;
    glGenTextures(1, &slot->id);
  }
  TextureEntry* e = slot.get();
  e->lastUsed = serial_;
  if (e->checked == serial_) return e->id;
  e->checked = serial_;

  // A cube map shows as its front face's colour.
  std::vector<Color> single;
  const std::vector<Color>* pixels = nullptr;
  int w = 1, h = 1;
  if (t->kind() == Texture::Kind::Texture2D) {
    auto& t2 = static_cast<const Texture2D&>(*t);
    pixels = &t2.pixels();
    w = t2.width();
    h = t2.height();
  } else {
    single.push_back(static_cast<const Cubemap&>(*t).faceColor(CubeFace::PositiveZ));
    pixels = &single;
  }
  Fingerprint f;
  if (t->kind() == Texture::Kind::Texture2D) {
    // A picture tells when its pixels change; reading a generated 256 x 256 one through
    // every frame would cost more than drawing it.
    uint64_t revision = static_cast<const Texture2D&>(*t).revision();
    f.add(&revision, sizeof(revision));
  } else {
    f.addVector(*pixels);
  }
  // Filter and wrap are part of the fingerprint because they are stored in the GL texture.
  // Changing only the filter mode therefore also passes through the upload below.
  int sampling[2] = {int(t->filterMode), int(t->wrapMode)};
  f.add(sampling, sizeof(sampling));
  if (f.h == e->fingerprint) return e->id;
  e->fingerprint = f.h;
  glBindTexture(GL_TEXTURE_2D, e->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_FLOAT, pixels->data());
  applySampling(*t);
  // A single pixel has no smaller levels to make. The filter set here has to follow applySampling,
  // which would otherwise put back the one without mipmaps. Anisotropy is capped at 8: a device
  // limit of 16 gives 8, and a limit of 4 stays 4.
  if (t->filterMode == FilterMode::Trilinear && w * h > 1) {
    // Generated surfaces are seen from every distance and at grazing angles along walls.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (maxAnisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(maxAnisotropy_, 8.0f));
  }
  return e->id;
}

unsigned GlFrameRenderer::imageOf(const RenderTexture& rt) {
  auto& slot = images_[&rt];
  auto self = rt.weak_from_this().lock();
  if (slot && slot->texture.lock() != self) {
    destroyTarget(slot->target);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<ImageEntry>();
    slot->texture = self;
  }
  // A nested replay can add entries to images_ while this one is being drawn. The pointer refers
  // to the heap object and not to the map's slot, so it stays valid.
  ImageEntry* e = slot.get();
  e->lastUsed = serial_;

  // Replaying an image draws elsewhere; put back where the caller was drawing.
  GLint bound = 0, viewport[4] = {}, scissor[4] = {};
  // Only the framebuffer, viewport and scissor are saved. Texture bindings, colour and depth masks
  // and the clear colour are not put back, which is why drawEffect collects its textures before it
  // sets its own state.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
  auto restore = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (scissorOn) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
  };

  // Already drawn this frame, drawn from inside its own replay (an image showing itself
  // shows what it held before), or holding a scene of an earlier frame that was drawn then.
  const bool older = holdsOlderScene(rt.operations(), recorded_.frame);
  if (e->resolved == serial_ || e->resolving || imageDepth_ >= 8 || (older && e->resolved > 0)) {
    // An image that has no target yet gets a black one, so the caller still receives a usable
    // texture. Creating it binds its framebuffer, hence the restore.
    if (!e->target.fbo) {
      ensureTarget(e->target, rt.width(), rt.height());
      restore();
    }
    return e->target.color;
  }

  // Must be set before the replay. If image A shows B and B shows A, the inner request for A finds
  // this flag and returns A's texture instead of recursing without end.
  e->resolving = true;
  ++imageDepth_;
  ensureTarget(e->target, rt.width(), rt.height());
  bindTarget(e->target);
  // glClear obeys the write masks, so masks left off by earlier drawing would let the previous
  // picture show through.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  replay(rt.operations(), e->target, rt.name());
  // The replay may have left another texture bound, and applySampling changes whichever one is
  // bound.
  glBindTexture(GL_TEXTURE_2D, e->target.color);
  applySampling(rt);
  --imageDepth_;
  e->resolving = false;
  // Set only after the replay has finished. Besides marking this serial as done, a value above
  // zero tells later calls that there is a picture to keep once its scenes belong to an older
  // frame.
  e->resolved = serial_;
  restore();
  return e->target.color;
}

// Call with the GL context current and not from inside a replay or while a MeshEntry pointer is
// held, since entries in use could be freed. An entry whose asset has expired goes at once,
// however recently it was used.
void GlFrameRenderer::prune() {
  auto old = [&](uint64_t lastUsed) { return serial_ - lastUsed > kUnusedFramesKept; };
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second->mesh.expired() || old(it->second->lastUsed)) {
      glDeleteVertexArrays(1, &it->second->vao);
      glDeleteBuffers(1, &it->second->vbo);
      glDeleteBuffers(1, &it->second->ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second->texture.expired() || old(it->second->lastUsed)) {
      glDeleteTextures(1, &it->second->id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // The plain and mipmapped textures of one atlas are separate entries and age separately, so one
  // can go while the other stays.
  for (auto it = atlases_.begin(); it != atlases_.end();) {
    if (it->second->atlas.expired() || old(it->second->lastUsed)) {
      glDeleteTextures(1, &it->second->id);
      it = atlases_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = images_.begin(); it != images_.end();) {
    if (it->second->texture.expired() || old(it->second->lastUsed)) {
      destroyTarget(it->second->target);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- glyph atlases ------------------------------------------------------------------------

unsigned GlFrameRenderer::atlasTexture(const std::shared_ptr<const GlyphAtlas>& atlas, bool mipmapped) {
  // Mipmap levels and filters belong to the GL texture, so each variant needs its own. Unlike
  // meshes and pictures, an atlas has no fingerprint: its coverage is uploaded once, when the
  // entry is made, and must be complete by then.
  auto& slot = atlases_[{atlas.get(), mipmapped}];
  if (slot && slot->atlas.lock() != atlas) {  // the address was reused by another atlas
    glDeleteTextures(1, &slot->id);
    slot.reset();
  }
  if (!slot) {
    slot = std::make_unique<AtlasEntry>();
    slot->atlas = atlas;
    glGenTextures(1, &slot->id);
    glBindTexture(GL_TEXTURE_2D, slot->id);
    // Rows hold one byte per pixel without padding. With an alignment of 4, a row of 5 pixels
    // would be read as 8 bytes, which skews the picture and reads past the end of the data.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width(), atlas->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas->coverage().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // One channel of coverage, seen as white with that alpha.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Text in the world is seen from any distance; screen text is drawn at its own size.
    if (mipmapped) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      // Narrowed lines are minified more across than down; anisotropic sampling keeps them
      // from blurring to the coarser level.
      if (maxAnisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(maxAnisotropy_, 8.0f));
    } else {
      // GL's default minifying filter expects mipmaps, and a texture without them would count as
      // incomplete and not sample properly.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
  }
  slot->lastUsed = serial_;
  return slot->id;
}

// Needs the GL context that owns these objects to be current. The maps are emptied as well, so a
// later request builds its entry anew instead of using a deleted id. Snapshots and the scene depth
// copy are released by destroyEffects.
void GlFrameRenderer::destroyCaches() {
  for (auto& [k, e] : meshes_) {
    glDeleteVertexArrays(1, &e->vao);
    glDeleteBuffers(1, &e->vbo);
    glDeleteBuffers(1, &e->ibo);
  }
  for (auto& [k, e] : textures_) glDeleteTextures(1, &e->id);
  for (auto& [k, e] : images_) destroyTarget(e->target);
  for (auto& [k, e] : atlases_) glDeleteTextures(1, &e->id);
  meshes_.clear();
  textures_.clear();
  images_.clear();
  atlases_.clear();
}

}  // namespace platform::detail
