/*
 * Turns JSON descriptions into render assets and fills the registry with the built-in ones.
 * Registration binds each asset kind to a loader, and every loader goes through a wrapper that
 * turns exceptions into load errors. A loader returns null with the error text set, or a finished
 * asset, so a half-read one is dropped with its last pointer. Small readers shared by the loaders
 * check shape and type and put the key's name into the message. Materials and fonts look other
 * assets up while loading, so the kinds and the built-in shaders must be registered before the
 * built-in materials are created.
 */
#include "platform/render/render_assets.h"

#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/primitives.h"
#include "platform/render/shader.h"
#include "platform/render/text.h"
#include "platform/render/texture.h"
#include "platform/scene/assets.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// Fills `out` from the front and leaves entries past the array's length as they were, so callers
// preset them with the defaults they want. `out` must have room for `maxN` floats. A failure part
// way leaves the earlier entries written, which is why callers read into scratch values or drop
// the asset.
bool readFloats(const Json& j, float* out, size_t minN, size_t maxN, std::string& error, const std::string& what) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) {
    error = what + ": expected " + std::to_string(minN) + (minN == maxN ? "" : " to " + std::to_string(maxN)) + " numbers";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      error = what + ": expected numbers";
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

// The preset alpha of 1 survives a three-number array: [1, 0, 0] gives (1, 0, 0, 1). `c` changes
// only on success, so a caller's default stays in place after an error.
bool readColor(const Json& j, Color& c, std::string& error, const std::string& what) {
  float v[4] = {0, 0, 0, 1};
  if (!readFloats(j, v, 3, 4, error, what)) return false;
  c = Color(v[0], v[1], v[2], v[3]);
  return true;
}

// Takes exactly N numbers, with N at most 4, the size of the scratch array. A Color read through
// here with N = 4 must therefore list its alpha, unlike one read by readColor.
template <class V, size_t N>
bool readVec(const Json& j, V& out, std::string& error, const std::string& what) {
  float v[4] = {0, 0, 0, 0};
  if (!readFloats(j, v, N, N, error, what)) return false;
  for (size_t i = 0; i < N; ++i) out[int(i)] = v[i];
  return true;
}

// A missing key counts as success and leaves `out` alone, so every stream is optional. When the
// key is there, its contents replace what `out` held.
template <class V, size_t N>
bool readStream(const Json& desc, const char* key, std::vector<V>& out, std::string& error) {
  if (!desc.contains(key)) return true;
  const Json& a = desc[key];
  if (!a.is_array()) {
    error = std::string(key) + ": expected an array";
    return false;
  }
  out.clear();
  for (size_t i = 0; i < a.size(); ++i) {
    V v{};
    // The index goes into the message, so a two-number third vertex is reported as "vertices[2]:
    // expected 3 numbers".
    if (!readVec<V, N>(a[i], v, error, std::string(key) + "[" + std::to_string(i) + "]")) return false;
    out.push_back(v);
  }
  return true;
}

// Appends without clearing, so callers pass a fresh vector. Only the type of the entries is
// checked here, not whether they name an existing vertex.
bool readIndices(const Json& a, std::vector<int>& out, std::string& error, const std::string& what) {
  if (!a.is_array()) {
    error = what + ": expected an array of indices";
    return false;
  }
  for (auto& i : a) {
    if (!i.is_number_integer()) {
      error = what + ": expected integer indices";
      return false;
    }
    out.push_back(i.get<int>());
  }
  return true;
}

// The first kind that has the name wins, so a "texture" hides a "cubemap" of the same name. The
// lookups' own error texts are dropped because most of these misses are expected; a null result
// tells the caller to write its own message.
std::shared_ptr<Texture> findTexture(Engine& e, const std::string& name) {
  std::string err;
  for (const char* kind : {Texture::kAssetKind, Cubemap::kAssetKind, RenderTexture::kAssetKind})
    if (auto t = std::dynamic_pointer_cast<Texture>(e.assets().find(kind, name, &err))) return t;
  return nullptr;
}

// The "drawPass" entry of a shader or material description.
bool readDrawPass(const Json& j, DrawPass& pass, std::string& error) {
  // A value that isn't a string skips the search and ends in the same error as an unknown name,
  // with the offending JSON dumped into it. `pass` is written only on a match.
  if (j.is_string())
    for (auto& [name, p] : enumValues(static_cast<DrawPass*>(nullptr)))
      if (name == j.get<std::string>()) {
        pass = p;
        return true;
      }
  error = "drawPass: unknown draw pass " + j.dump() + " (Background, Opaque, Cutout, Blended or Overlay)";
  return false;
}

// Leaves `k` unset for an unknown word, so the caller may read it only after a true result.
bool parseKind(const std::string& s, ShaderPropertyKind& k) {
  if (s == "color") k = ShaderPropertyKind::Color;
  else if (s == "float") k = ShaderPropertyKind::Float;
  else if (s == "vector") k = ShaderPropertyKind::Vector;
  else if (s == "matrix") k = ShaderPropertyKind::Matrix;
  else if (s == "texture") k = ShaderPropertyKind::Texture;
  else return false;
  return true;
}

// ---- loaders ------------------------------------------------------------------------------

std::shared_ptr<Asset> loadShader(Engine&, const std::string& name, const Json& desc, std::string& error) {
  // An empty object is treated like no description at all, so `{}` can't be used to ask for a
  // shader with default settings.
  if (!desc.is_object() || desc.empty()) {
    error = "no shader named \"" + name + "\"";
    return nullptr;
  }
  auto s = std::make_shared<Shader>(name);
  if (desc.contains("properties")) {
    if (!desc["properties"].is_object()) {
      error = "properties: expected an object";
      return nullptr;
    }
    for (auto it = desc["properties"].begin(); it != desc["properties"].end(); ++it) {
      const Json& p = it.value();
      // A property is either a bare type word or an object with "type". An object without it
      // yields an empty type, which parseKind refuses; any other JSON value makes value() throw,
      // and the wrapper reports that.
      std::string type = p.is_string() ? p.get<std::string>() : p.value("type", std::string());
      ShaderPropertyKind kind;
      if (!parseKind(type, kind)) {
        error = "properties." + it.key() + ": unknown type \"" + type + "\"";
        return nullptr;
      }
      // Each kind keeps its default in one Vec4. A single number lands in x, and an array fills
      // from x onward with zeros behind it: 0.5 gives (0.5, 0, 0, 0) and [1, 2] gives (1, 2, 0,
      // 0).
      Vec4 def(0.0f);
      if (p.is_object() && p.contains("default")) {
        const Json& d = p["default"];
        if (d.is_number()) def = Vec4(d.get<float>(), 0, 0, 0);
        else if (!readFloats(d, &def.x, 1, 4, error, "properties." + it.key() + ".default")) return nullptr;
      }
      s->declare(it.key(), kind, def);
    }
  }
  // value() falls back to its second argument only when the key is missing. A key of the wrong
  // type throws instead and ends as a load error.
  s->setPassCount(desc.value("passes", 1));
  if (desc.contains("drawPass")) {
    DrawPass pass;
    if (!readDrawPass(desc["drawPass"], pass, error)) return nullptr;
    s->setDrawPass(pass);
  }
  s->setLod(desc.value("lod", 100));
  s->setSupported(desc.value("supported", true));
  s->setLevel(desc.value("level", 20));
  if (desc.contains("tags"))
    for (auto it = desc["tags"].begin(); it != desc["tags"].end(); ++it) s->setTag(it.key(), it.value().get<std::string>());
  return s;
}

// The shader is resolved first because the material is created from it. Settings are then applied
// in a fixed order, so where two entries name the same property the later section wins: a main
// texture under "textures" replaces the one given by "texture".
std::shared_ptr<Asset> loadMaterial(Engine& e, const std::string& name, const Json& desc, std::string& error) {
  if (!desc.is_object() || !desc.contains("shader")) {
    error = "a material needs a \"shader\"";
    return nullptr;
  }
  std::string shaderName = desc["shader"].get<std::string>();
  auto shader = Shader::find(e, shaderName);
  if (!shader) {
    error = "unknown shader \"" + shaderName + "\"";
    return nullptr;
  }
  auto m = Material::create(shader, name);
  Color c;
  if (desc.contains("color")) {
    if (!readColor(desc["color"], c, error, "color")) return nullptr;
    m->setColor(c);
  }
  // Handles both forms of a texture reference, a name or an object. An object may leave out
  // "texture" and give only "offset" or "scale", in which case no texture is set. Offset and scale
  // are touched only when their keys are present.
  auto textureRef = [&](const std::string& prop, const Json& v) -> bool {
    std::string texName = v.is_string() ? v.get<std::string>() : v.value("texture", std::string());
    if (!texName.empty()) {
      auto t = findTexture(e, texName);
      if (!t) {
        error = prop + ": unknown texture \"" + texName + "\"";
        return false;
      }
      m->setTexture(prop, t);
    }
    if (v.is_object()) {
      Vec2 o(0.0f), s(1.0f);
      if (v.contains("offset")) {
        if (!readVec<Vec2, 2>(v["offset"], o, error, prop + ".offset")) return false;
        m->setTextureOffset(prop, o);
      }
      if (v.contains("scale")) {
        if (!readVec<Vec2, 2>(v["scale"], s, error, prop + ".scale")) return false;
        m->setTextureScale(prop, s);
      }
    }
    return true;
  };
  if (desc.contains("texture") && !textureRef(kMainTexture, desc["texture"])) return nullptr;
  if (desc.contains("colors"))
    for (auto it = desc["colors"].begin(); it != desc["colors"].end(); ++it) {
      if (!readColor(it.value(), c, error, "colors." + it.key())) return nullptr;
      m->setColor(it.key(), c);
    }
  if (desc.contains("floats"))
    for (auto it = desc["floats"].begin(); it != desc["floats"].end(); ++it) {
      // Checked by hand so the message names the property; get() alone would throw a text without
      // it.
      if (!it.value().is_number()) {
        error = "floats." + it.key() + ": expected a number";
        return nullptr;
      }
      m->setFloat(it.key(), it.value().get<float>());
    }
  if (desc.contains("vectors"))
    for (auto it = desc["vectors"].begin(); it != desc["vectors"].end(); ++it) {
      Vec4 v(0.0f);
      // One to four numbers are accepted and the rest stay zero, as with shader defaults.
      if (!readFloats(it.value(), &v.x, 1, 4, error, "vectors." + it.key())) return nullptr;
      m->setVector(it.key(), v);
    }
  if (desc.contains("textures"))
    for (auto it = desc["textures"].begin(); it != desc["textures"].end(); ++it)
      if (!textureRef(it.key(), it.value())) return nullptr;
  // Set only when described, so that a material without the key is left as Material::create made
  // it.
  if (desc.contains("drawPass")) {
    DrawPass pass;
    if (!readDrawPass(desc["drawPass"], pass, error)) return nullptr;
    m->setDrawPass(pass);
  }
  return m;
}

// Both modes are always written, so a description without "filter" and "wrap" ends up Bilinear and
// Repeat whatever the texture was built with. Names must match exactly, including case. A bad
// "wrap" is found after the filter has been set, which is harmless because the loaders drop the
// texture on failure.
bool applySampling(Texture& t, const Json& desc, std::string& error) {
  std::string filter = desc.value("filter", std::string("Bilinear"));
  if (filter == "Point") t.filterMode = FilterMode::Point;
  else if (filter == "Bilinear") t.filterMode = FilterMode::Bilinear;
  else if (filter == "Trilinear") t.filterMode = FilterMode::Trilinear;
  else {
    error = "filter: unknown mode \"" + filter + "\"";
    return false;
  }
  std::string wrap = desc.value("wrap", std::string("Repeat"));
  if (wrap == "Repeat") t.wrapMode = TextureWrapMode::Repeat;
  else if (wrap == "Clamp") t.wrapMode = TextureWrapMode::Clamp;
  else {
    error = "wrap: unknown mode \"" + wrap + "\"";
    return false;
  }
  return true;
}

std::shared_ptr<Asset> loadTexture(Engine&, const std::string& name, const Json& desc, std::string& error) {
  if (!desc.is_object() || desc.empty()) {
    error = "no texture named \"" + name + "\"";
    return nullptr;
  }
  Color c(1.0f);
  if (desc.contains("color") && !readColor(desc["color"], c, error, "color")) return nullptr;
  int w = desc.value("width", 1), h = desc.value("height", 1);
  // Tested before the texture is built, so a zero or negative size never reaches its constructor.
  if (w <= 0 || h <= 0) {
    error = "width and height must be positive";
    return nullptr;
  }
  auto t = std::make_shared<Texture2D>(w, h, c);
  // "grain": a seed. Every pixel gets its own colour around `color` (film grain, screen
  // noise); the same seed always gives the same picture.
  if (desc.contains("grain")) {
    if (!desc["grain"].is_number_integer()) {
      error = "grain: expected an integer seed";
      return nullptr;
    }
    // The product wraps modulo 2^32, as unsigned arithmetic does. The added 1 matters for seed 0:
    // it starts the generator at 1, while a state of 0 would stay 0 through every shift and xor.
    uint32_t state = desc["grain"].get<uint32_t>() * 2654435761u + 1u;
    // A xorshift step whose low 16 bits are scaled to 0..1, both ends included. From state 1 the
    // three lines give 8193, 8193 and 270369; the low 16 bits of that are 8225, so the result is
    // about 0.126.
    auto next = [&state] {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return float(state & 0xFFFFu) / 65535.0f;
    };
    // Each of red, green and blue gets its own factor, so a channel lies between 0 and its value
    // in `color`; alpha is kept. The generator runs on from pixel to pixel, row by row, so another
    // width puts different values on the same coordinates.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) t->setPixel(x, y, Color(c.r * next(), c.g * next(), c.b * next(), c.a));
  }
  if (!applySampling(*t, desc, error)) return nullptr;
  return t;
}

std::shared_ptr<Asset> loadCubemap(Engine&, const std::string& name, const Json& desc, std::string& error) {
  if (!desc.is_object() || desc.empty()) {
    error = "no cube map named \"" + name + "\"";
    return nullptr;
  }
  Color c(1.0f);
  if (desc.contains("color") && !readColor(desc["color"], c, error, "color")) return nullptr;
  // All faces start with "color", or white without it, and "faces" then overrides them one by one.
  auto t = std::make_shared<Cubemap>(desc.value("size", 16), c);
  if (desc.contains("faces")) {
    const Json& f = desc["faces"];
    if (!f.is_array() || f.size() != 6) {
      error = "faces: expected 6 colours (+x -x +y -y +z -z)";
      return nullptr;
    }
    for (int i = 0; i < 6; ++i) {
      // The position in the array is cast straight to CubeFace, so the enum's order has to match
      // the order named in the error text above.
      if (!readColor(f[size_t(i)], c, error, "faces[" + std::to_string(i) + "]")) return nullptr;
      t->setFaceColor(static_cast<CubeFace>(i), c);
    }
  }
  if (!applySampling(*t, desc, error)) return nullptr;
  return t;
}

std::shared_ptr<Asset> loadRenderTexture(Engine&, const std::string& name, const Json& desc, std::string& error) {
  if (!desc.is_object() || desc.empty()) {
    error = "no render texture named \"" + name + "\"";
    return nullptr;
  }
  // The name is compared with renderTextureFormatName for the formats listed in the loop below. A
  // new format can't be loaded by name until it is added to that list.
  std::string f = desc.value("format", std::string("Default"));
  RenderTextureFormat fmt = RenderTextureFormat::Default;
  bool known = false;
  for (auto x : {RenderTextureFormat::Default, RenderTextureFormat::ARGB32, RenderTextureFormat::RGB565,
                 RenderTextureFormat::ARGBHalf, RenderTextureFormat::Depth})
    if (f == renderTextureFormatName(x)) {
      fmt = x;
      known = true;
    }
  if (!known) {
    error = "format: unknown \"" + f + "\"";
    return nullptr;
  }
  auto t = std::make_shared<RenderTexture>(desc.value("width", 256), desc.value("height", 256), desc.value("depth", 0), fmt);
  if (!applySampling(*t, desc, error)) return nullptr;
  return t;
}

// Three kinds of description are tried in order: "builder", "primitive", then raw streams. The
// first key found decides, and the keys of the other forms are not read.
std::shared_ptr<Asset> loadMesh(Engine& e, const std::string& name, const Json& desc, std::string& error) {
  if (!desc.is_object() || desc.empty()) {
    error = "no mesh named \"" + name + "\"";
    return nullptr;
  }
  if (desc.contains("builder")) {
    // Errors name the file when the description is one, so a level author finds it.
    std::string label = "mesh \"" + name + "\"";
    // With an error code, exists() reports a failed file check as false instead of throwing, so
    // trouble with the path only costs the nicer label. A mesh "Crate" with its own file is
    // labelled "assets/mesh/Crate.json"; one described elsewhere is labelled mesh "Crate".
    std::error_code ec;
    const std::string& dir = e.config().contentDir;
    if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / "assets" / "mesh" / (name + ".json"), ec))
      label = "assets/mesh/" + name + ".json";
    return buildDescribedMesh(label, desc, error);
  }
  if (desc.contains("primitive")) {
    std::string p = desc["primitive"].get<std::string>();
    for (auto k : {PrimitiveKind::Cube, PrimitiveKind::Sphere, PrimitiveKind::Capsule, PrimitiveKind::Cylinder,
                   PrimitiveKind::Plane, PrimitiveKind::Quad})
      if (p == primitiveName(k)) return makePrimitiveMesh(k);
    error = "primitive: unknown kind \"" + p + "\"";
    return nullptr;
  }
  auto m = std::make_shared<Mesh>();
  // The chain stops at the first stream that fails, so `error` keeps that stream's message.
  if (!readStream<Vec3, 3>(desc, "vertices", m->vertices, error) || !readStream<Vec3, 3>(desc, "normals", m->normals, error) ||
      !readStream<Vec2, 2>(desc, "uv", m->uv, error) || !readStream<Vec2, 2>(desc, "uv2", m->uv2, error) ||
      !readStream<Color, 4>(desc, "colors", m->colors, error) || !readStream<Vec4, 4>(desc, "tangents", m->tangents, error))
    return nullptr;
  if (desc.contains("submeshes")) {
    const Json& subs = desc["submeshes"];
    if (!subs.is_array() || subs.empty()) {
      error = "submeshes: expected a non-empty array";
      return nullptr;
    }
    // The count is set before the loop so that each index passed to setTriangles names an existing
    // submesh. When "submeshes" is present, "triangles" is ignored.
    m->setSubMeshCount(static_cast<int>(subs.size()));
    for (size_t i = 0; i < subs.size(); ++i) {
      std::vector<int> tris;
      if (!readIndices(subs[i], tris, error, "submeshes[" + std::to_string(i) + "]")) return nullptr;
      m->setTriangles(std::move(tris), static_cast<int>(i));
    }
  } else if (desc.contains("triangles")) {
    std::vector<int> tris;
    if (!readIndices(desc["triangles"], tris, error, "triangles")) return nullptr;
    m->setTriangles(std::move(tris));
  }
  // Runs once all streams and indices are in, and before normals and bounds are worked out from
  // them, so a mesh with a reported problem never gets that far.
  std::string problem = m->validate();
  if (!problem.empty()) {
    error = problem;
    return nullptr;
  }
  // Described normals are kept as given; only a mesh without them gets computed ones. Bounds are
  // computed in either case.
  if (m->normals.empty()) m->recalculateNormals();
  m->recalculateBounds();
  return m;
}

std::shared_ptr<Asset> loadFont(Engine& e, const std::string&, const Json& desc, std::string& error) {
  // Any name gives a font: the headless back end only measures text.
  auto f = std::make_shared<Font>();
  // Without an object to read, the font keeps its built-in measures. Below, each current value
  // doubles as the fallback, so a description may change just one of them.
  if (!desc.is_object()) return f;
  f->size = desc.value("size", f->size);
  f->lineHeight = desc.value("lineHeight", f->lineHeight);
  f->advance = desc.value("advance", f->advance);
  if (desc.contains("material")) {
    std::string mname = desc["material"].get<std::string>();
    // The lookup writes to its own string so that the final message can say which key led to it.
    std::string err;
    f->material = std::dynamic_pointer_cast<Material>(e.assets().find(Material::kAssetKind, mname, &err));
    if (!f->material) {
      error = "material: " + err;
      return nullptr;
    }
  }
  return f;
}

template <class Fn>
AssetRegistry::Loader guarded(Fn fn) {
  // Malformed JSON values (a string where a number belongs) become load errors.
  return [fn](Engine& e, const std::string& name, const Json& desc, std::string& error) -> std::shared_ptr<Asset> {
    // Loaders can call get() and value() without testing types first because whatever they throw
    // stops here. Anything built so far is held by shared pointers and is released as the
    // exception passes.
    try {
      return fn(e, name, desc, error);
    } catch (const std::exception& ex) {
      error = ex.what();
      return nullptr;
    }
  };
}

// Builds a shader and registers it at once, so Shader::find can return it right after this call.
// Pass count and level are not parameters; callers that need them set them on the registered
// shader.
void addShader(Engine& e, const std::string& name, DrawPass pass, std::vector<ShaderProperty> props,
               std::string renderType = "Opaque", int lod = 100) {
  auto s = std::make_shared<Shader>(name);
  for (auto& p : props) s->declare(p.name, p.kind, p.defaultValue);
  s->setDrawPass(pass);
  s->setTag("RenderType", renderType);
  s->setLod(lod);
  e.assets().add(Shader::kAssetKind, s);
}

// The camera effects' shaders and the height fog's: what their materials are handed.
void addEffectShaders(Engine& e, const ShaderProperty& mainTex) {
  using K = ShaderPropertyKind;
  addShader(e, "Hidden/ColoredNoise", DrawPass::Overlay,
            {mainTex, {"_NoiseTex", K::Texture, Vec4(0.0f)}, {"_NoiseAmount", K::Float, Vec4(0.0f)}}, "Hidden");
  addShader(e, "Hidden/MobileBloom", DrawPass::Overlay,
            {mainTex, {"_Bloom", K::Texture, Vec4(0.0f)}, {"_ColorMix", K::Color, Vec4(1.0f)},
             {"_Parameter", K::Vector, Vec4(0.0f, 0.0f, 0.0f, 0.5f)}},
            "Hidden");
  // The result of find is used without a test, so this has to follow the addShader call with the
  // same name. The same goes for the other setPassCount lines here.
  Shader::find(e, "Hidden/MobileBloom")->setPassCount(6);
  addShader(e, "Hidden/HeightDepthOfField", DrawPass::Overlay,
            {mainTex, {"_FrustumCornersWS", K::Matrix, Vec4(0.0f)}, {"_CameraWS", K::Vector, Vec4(0.0f)},
             {"_ObjectFocusParameter", K::Vector, Vec4(0.0f)}, {"_InvRenderTargetSize", K::Vector, Vec4(0.0f)},
             {"_ForegroundBlurExtrude", K::Float, Vec4(1.055f, 0, 0, 0)}, {"_TapLowBackground", K::Texture, Vec4(0.0f)},
             {"_TapLowForeground", K::Texture, Vec4(0.0f)}, {"_TapMedium", K::Texture, Vec4(0.0f)}},
            "Hidden");
  Shader::find(e, "Hidden/HeightDepthOfField")->setPassCount(7);
  addShader(e, "Hidden/BlurPassesForDOF", DrawPass::Overlay,
            {mainTex, {"offsets", K::Vector, Vec4(0.0f)}, {"_TapLow", K::Texture, Vec4(0.0f)},
             {"_TapMedium", K::Texture, Vec4(0.0f)}},
            "Hidden");
  Shader::find(e, "Hidden/BlurPassesForDOF")->setPassCount(3);
  // Raises the level of the four camera effects only. "Hidden/HeightFog" is not in the list and
  // keeps the level it was created with.
  for (const char* name : {"Hidden/ColoredNoise", "Hidden/MobileBloom", "Hidden/HeightDepthOfField", "Hidden/BlurPassesForDOF"})
    Shader::find(e, name)->setLevel(30);
  addShader(e, "Hidden/HeightFog", DrawPass::Blended,
            {{"_FrustumCornersWS", K::Matrix, Vec4(0.0f)}, {"_CameraWS", K::Vector, Vec4(0.0f)},
             {"_Y", K::Float, Vec4(-10.0f, 0, 0, 0)}, {"_FogColor", K::Color, Vec4(0, 0, 0, 1)}},
            "Transparent");
}

}  // namespace

// Order matters: kinds first, then the shaders, then the materials and the font, which find those
// shaders by name.
void registerRenderAssets(Engine& e) {
  AssetRegistry& a = e.assets();
  a.registerKind(Shader::kAssetKind, guarded(loadShader));
  a.registerKind(Material::kAssetKind, guarded(loadMaterial));
  a.registerKind(Texture::kAssetKind, guarded(loadTexture));
  a.registerKind(Cubemap::kAssetKind, guarded(loadCubemap));
  a.registerKind(RenderTexture::kAssetKind, guarded(loadRenderTexture));
  a.registerKind(Mesh::kAssetKind, guarded(loadMesh));
  a.registerKind(Font::kAssetKind, guarded(loadFont));

  // These three descriptions are shared by the shaders below, so a change to a default here
  // reaches every shader that lists it.
  const ShaderProperty color{kMainColor, ShaderPropertyKind::Color, Vec4(1.0f)};
  const ShaderProperty mainTex{kMainTexture, ShaderPropertyKind::Texture, Vec4(0.0f)};
  const ShaderProperty tint{"_TintColor", ShaderPropertyKind::Color, Vec4(0.5f)};
  // Our own surfaces, sprites and glyphs, plus the two the game looks up by name
  // ("Transparent/Diffuse" for decals, "Self-Illumin/Diffuse" for highlights).
  addShader(e, kLitShader, DrawPass::Opaque, {color, mainTex});
  addShader(e, "Surface/Lit Fast", DrawPass::Opaque, {color, mainTex});
  addShader(e, "Surface/Unlit", DrawPass::Opaque, {mainTex});
  addShader(e, "Surface/Cutout", DrawPass::Cutout,
            {color, mainTex, {kAlphaCutProperty, ShaderPropertyKind::Float, Vec4(0.5f, 0, 0, 0)}}, "TransparentCutout", 200);
  addShader(e, "Self-Illumin/Diffuse", DrawPass::Opaque,
            {color, mainTex, {"_GlowMask", ShaderPropertyKind::Texture, Vec4(0.0f)}, {kGlowProperty, ShaderPropertyKind::Float, Vec4(0.0f)}},
            "Opaque", 200);
  addShader(e, "Transparent/Diffuse", DrawPass::Blended, {color, mainTex}, "Transparent", 200);
  addShader(e, "Sprite/Additive", DrawPass::Blended, {tint, mainTex}, "Transparent");
  addShader(e, "Sprite/Blended", DrawPass::Blended, {tint, mainTex}, "Transparent");
  addShader(e, kTextShader, DrawPass::Blended, {color, mainTex}, "Transparent");
  addEffectShaders(e, mainTex);

  // The name is passed to the texture itself, so a material can refer to these textures by
  // "white", "black" and so on with no description written for them.
  for (auto [name, c] : {std::pair{"white", Color(1.0f)}, std::pair{"black", Color(0, 0, 0, 1)},
                         std::pair{"gray", Color(0.5f, 0.5f, 0.5f, 1)}, std::pair{"clear", Color(0.0f)}})
    a.add(Texture::kAssetKind, Texture2D::solid(c, 1, 1, name));

  for (auto k : {PrimitiveKind::Cube, PrimitiveKind::Sphere, PrimitiveKind::Capsule, PrimitiveKind::Cylinder,
                 PrimitiveKind::Plane, PrimitiveKind::Quad})
    a.add(Mesh::kAssetKind, makePrimitiveMesh(k));

  // Needs kLitShader registered above, since the material is created from what find returns.
  a.add(Material::kAssetKind, Material::create(Shader::find(e, kLitShader), kPlainMaterial));
  auto font = std::make_shared<Font>();
  font->setName("Default");
  // The text material is reached through the font. It isn't added to the registry here, unlike the
  // plain material above.
  font->material = Material::create(Shader::find(e, kTextShader), kTextInkMaterial);
  a.add(Font::kAssetKind, font);
}

}  // namespace platform
