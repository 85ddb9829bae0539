/*
 * Turns a JSON description into a mesh. buildDescribedMesh looks the builder's name up in a static
 * table, hands that function a MeshBuilder to add shapes to and a BuildParams to read from, then
 * checks the result before giving it out. The readers of one description share a single error
 * string: once it is set, later reads return their defaults, so a builder can read all its values
 * in a row and test ok() once before making geometry. Each read also records its key, which is why
 * rejectUnknown has to come after the last read.
 */
#include "platform/render/mesh_builders.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/json_text.h"

namespace platform {

using Json = nlohmann::json;

namespace {

// Stream formatting keeps the range texts short: 0.01f prints as "0.01", where std::to_string
// would give "0.010000".
std::string numberText(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

struct NamedBuilder {
  const char* name;
  void (*build)(MeshBuilder&, BuildParams&);
};

const std::vector<NamedBuilder>& builders() {
  // The order here is the order of meshBuilderNames() and of the list in the unknown-builder
  // message.
  static const std::vector<NamedBuilder> kAll = {
      {"doorway", detail::buildDoorway}, {"stairs", detail::buildStairs}, {"pipe", detail::buildPipe},
      {"table", detail::buildTable},     {"chair", detail::buildChair},   {"bed", detail::buildBed},
      {"shelf", detail::buildShelf},     {"lamp", detail::buildLamp},     {"bars", detail::buildBars},
      {"crate", detail::buildCrate},     {"door", detail::buildDoor},     {"parts", detail::buildParts},
  };
  return kAll;
}

}  // namespace

// ---- parameters ---------------------------------------------------------------------------

BuildParams::BuildParams(const Json& desc, std::string path, std::string* error)
    : desc_(desc), path_(std::move(path)), error_(error) {}

// The path already ends in a dot for a nested reader, so "parts[2]." and "size" join to
// "parts[2].size"; at the top level it is empty.
std::string BuildParams::where(const std::string& key) const { return path_ + key; }

void BuildParams::fail(const std::string& key, const std::string& why) {
  // Nested readers point at the same string, so a problem in a list entry also stops the reads of
  // its parent.
  if (error_->empty()) *error_ = where(key) + ": " + why;
}

// Does not mark the key as used: a key that is only tested here is still reported by
// unknownKeys().
bool BuildParams::has(const char* key) const { return desc_.is_object() && desc_.contains(key); }

const Json* BuildParams::find(const char* key) {
  // Recorded before the early return, so a key counts as known even when it is absent or an
  // earlier read has failed.
  used_.push_back(key);
  // The has() test must come first, because operator[] on a const json must not be given a missing
  // key.
  if (!ok() || !has(key)) return nullptr;
  return &desc_[key];
}

float BuildParams::number(const char* key, float def, float lo, float hi) {
  const Json* v = find(key);
  if (!v) return def;
  std::string range = "a number from " + numberText(lo) + " to " + numberText(hi);
  if (!v->is_number()) {
    fail(key, "expected " + range + ", got " + dumpJsonText(*v));
    return def;
  }
  // Checked as a double before the cast, so 1e300 is refused by the range and does not overflow a
  // float.
  double d = v->get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) {
    fail(key, "expected " + range + ", got " + dumpJsonText(*v));
    return def;
  }
  return float(d);
}

int BuildParams::integer(const char* key, int def, int lo, int hi) {
  const Json* v = find(key);
  if (!v) return def;
  // A value written as 3.0 is a float to the JSON library and is refused. Comparing as int64_t
  // catches 5000000000, which would not survive the conversion to int.
  if (!v->is_number_integer() || v->get<int64_t>() < lo || v->get<int64_t>() > hi) {
    fail(key, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                  dumpJsonText(*v));
    return def;
  }
  return v->get<int>();
}

bool BuildParams::flag(const char* key, bool def) {
  const Json* v = find(key);
  if (!v) return def;
  if (!v->is_boolean()) {
    fail(key, "expected true or false, got " + dumpJsonText(*v));
    return def;
  }
  return v->get<bool>();
}

std::string BuildParams::choice(const char* key, const std::string& def, const std::vector<std::string>& allowed) {
  const Json* v = find(key);
  if (!v) return def;
  if (v->is_string() && std::find(allowed.begin(), allowed.end(), v->get<std::string>()) != allowed.end())
    return v->get<std::string>();
  std::string list;
  for (auto& a : allowed) list += (list.empty() ? "\"" : ", \"") + a + "\"";
  fail(key, "expected one of " + list + ", got " + dumpJsonText(*v));
  return def;
}

// lo and hi apply to each component alike. One bad component rejects the whole vector, so the
// caller gets either three values from the file or the complete default.
Vec3 BuildParams::vec3(const char* key, Vec3 def, float lo, float hi, bool scalarOk) {
  const Json* v = find(key);
  if (!v) return def;
  std::string want = "three numbers from " + numberText(lo) + " to " + numberText(hi) + (scalarOk ? " (or one)" : "");
  if (scalarOk && v->is_number()) {
    double d = v->get<double>();
    if (std::isfinite(d) && d >= lo && d <= hi) return Vec3(float(d));
    fail(key, "expected " + want + ", got " + dumpJsonText(*v));
    return def;
  }
  if (!v->is_array() || v->size() != 3) {
    fail(key, "expected " + want + ", got " + dumpJsonText(*v));
    return def;
  }
  Vec3 out;
  for (int i = 0; i < 3; ++i) {
    const Json& c = (*v)[size_t(i)];
    if (!c.is_number() || !std::isfinite(c.get<double>()) || c.get<double>() < lo || c.get<double>() > hi) {
      fail(key, "expected " + want + ", got " + dumpJsonText(*v));
      return def;
    }
    out[i] = c.get<float>();
  }
  return out;
}

namespace {
// On false, out may hold the components read before the bad one, so the caller must drop it.
template <int N>
bool readPoint(const Json& j, float bound, glm::vec<N, float>& out) {
  if (!j.is_array() || j.size() != size_t(N)) return false;
  for (int i = 0; i < N; ++i) {
    const Json& c = j[size_t(i)];
    if (!c.is_number() || !std::isfinite(c.get<double>()) || std::abs(c.get<double>()) > bound) return false;
    out[i] = c.get<float>();
  }
  return true;
}
}  // namespace

// Shared by points2 and points3; shape is only text for the message. The list's length is checked
// before its entries, and one bad point gives back the whole default, not a shortened list.
template <int N>
std::vector<glm::vec<N, float>> BuildParams::points(const char* key, const std::vector<glm::vec<N, float>>& def,
                                                    size_t minN, size_t maxN, float bound, const char* shape) {
  const Json* v = find(key);
  if (!v) return def;
  std::string want = "a list of " + std::to_string(minN) + " to " + std::to_string(maxN) + " points " + shape +
                     " within " + numberText(bound) + " m";
  if (!v->is_array() || v->size() < minN || v->size() > maxN) {
    fail(key, "expected " + want + ", got " + dumpJsonText(*v));
    return def;
  }
  std::vector<glm::vec<N, float>> out;
  for (size_t i = 0; i < v->size(); ++i) {
    glm::vec<N, float> p;
    if (!readPoint<N>((*v)[i], bound, p)) {
      // The index goes into the key, so the message can name a single point, such as
      // "parts[0].profile[3]".
      fail(std::string(key) + "[" + std::to_string(i) + "]", "expected " + want + ", got " + dumpJsonText((*v)[i]));
      return def;
    }
    out.push_back(p);
  }
  return out;
}

std::vector<Vec3> BuildParams::points3(const char* key, const std::vector<Vec3>& def, size_t minN, size_t maxN,
                                       float bound) {
  return points<3>(key, def, minN, maxN, bound, "[x, y, z]");
}

std::vector<Vec2> BuildParams::points2(const char* key, const std::vector<Vec2>& def, size_t minN, size_t maxN,
                                       float bound) {
  return points<2>(key, def, minN, maxN, bound, "[a, b]");
}

// An absent key gives an empty vector without an error, while an empty array is an error. A caller
// that needs the list must therefore test for the absent key itself, as buildParts does.
std::vector<BuildParams> BuildParams::list(const char* key, size_t maxN) {
  const Json* v = find(key);
  std::vector<BuildParams> out;
  if (!v) return out;
  if (!v->is_array() || v->empty() || v->size() > maxN) {
    fail(key, "expected a list of 1 to " + std::to_string(maxN) + " objects, got " + dumpJsonText(*v));
    return out;
  }
  for (size_t i = 0; i < v->size(); ++i) {
    std::string at = where(key) + "[" + std::to_string(i) + "]";
    if (!(*v)[i].is_object()) {
      fail(std::string(key) + "[" + std::to_string(i) + "]", "expected an object, got " + dumpJsonText((*v)[i]));
      return {};
    }
    // The child's prefix holds the full path, since its own fail() adds nothing from the parent.
    // It keeps a reference to the JSON entry and the shared error pointer, so both must outlive
    // it.
    out.emplace_back((*v)[i], at + ".", error_);
  }
  return out;
}

std::vector<std::string> BuildParams::unknownKeys() const {
  std::vector<std::string> out;
  if (!desc_.is_object()) return out;
  // nlohmann::json iterates its keys in sorted order, so with several misspelt keys the
  // alphabetically first one is reported.
  for (auto it = desc_.begin(); it != desc_.end(); ++it)
    if (std::find(used_.begin(), used_.end(), it.key()) == used_.end()) out.push_back(where(it.key()));
  return out;
}

void BuildParams::rejectUnknown(const std::string& what) {
  if (!ok()) return;
  std::vector<std::string> unknown = unknownKeys();
  // Written directly and not through fail(), because unknownKeys() has already put the path in
  // front.
  if (!unknown.empty()) *error_ = unknown.front() + ": not a parameter of " + what;
}

// ---- the builders' table ---------------------------------------------------------------------

std::vector<std::string> meshBuilderNames() {
  std::vector<std::string> out;
  for (auto& b : builders()) out.push_back(b.name);
  return out;
}

// Returns a mesh and leaves error empty, or returns nullptr with error set. Geometry made before a
// failure is dropped with the local MeshBuilder.
std::shared_ptr<Mesh> buildDescribedMesh(const std::string& label, const Json& desc, std::string& error) {
  error.clear();
  if (!desc.is_object() || !desc.contains("builder") || !desc["builder"].is_string()) {
    error = label + ": \"builder\" must name a mesh builder";
    return nullptr;
  }
  const std::string name = desc["builder"].get<std::string>();
  auto it = std::find_if(builders().begin(), builders().end(), [&](const NamedBuilder& b) { return name == b.name; });
  if (it == builders().end()) {
    std::string all;
    for (auto& n : meshBuilderNames()) all += (all.empty() ? "" : ", ") + n;
    error = label + ": builder: no mesh builder \"" + name + "\" (there are " + all + ")";
    return nullptr;
  }
  // Kept apart from error so that the label and the builder's name are put in front once,
  // whichever check fails.
  std::string problem;
  BuildParams params(desc, "", &problem);
  // This key was read straight from desc above, so it must be marked or rejectUnknown would refuse
  // it.
  params.known("builder");
  MeshBuilder b;
  b.uvPerMetre = params.number("uvPerMetre", 1.0f, 0.01f, 100.0f);
  it->build(b, params);
  params.rejectUnknown("the \"" + name + "\" builder");
  // Tested on the finished count; exactly kMaxBuiltVertices still passes.
  if (problem.empty() && b.vertexCount() > kMaxBuiltVertices)
    problem = "the description makes " + std::to_string(b.vertexCount()) + " vertices, more than " +
              std::to_string(kMaxBuiltVertices);
  if (problem.empty() && b.vertexCount() == 0) problem = "the description makes no surface";
  if (!problem.empty()) {
    error = label + " (builder \"" + name + "\"): " + problem;
    return nullptr;
  }
  auto mesh = b.finish();
  std::string invalid = mesh->validate();
  if (!invalid.empty()) {
    error = label + " (builder \"" + name + "\"): " + invalid;
    return nullptr;
  }
  return mesh;
}

// ---- the part list ------------------------------------------------------------------------

namespace detail {

namespace {
// Sizes may be twice this, so a box at the origin can fill the whole range from -20 to 20.
constexpr float kPartBound = 20.0f;  // metres from the mesh's origin
// Also the shortest distance allowed between the ends of a capsule or tube, which keeps their axis
// from having zero length.
constexpr float kMinSize = 0.0005f;

// The rotation applies first, so a part turns about its own origin and is then moved into place.
Mat4 partTransform(Vec3 position, Vec3 rotation) {
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(quatFromEuler(rotation));
}
}  // namespace

// Reads the keys common to all parts, then those of the chosen shape, and adds geometry only once
// the whole entry has passed. The first bad entry ends the loop.
void buildParts(MeshBuilder& b, BuildParams& p) {
  for (BuildParams& part : p.list("parts", 256)) {
    const std::string shape =
        part.choice("shape", "box", {"box", "ellipsoid", "capsule", "tube", "lathe", "pipe"});
    const Vec3 position = part.vec3("position", Vec3(0.0f), -kPartBound, kPartBound);
    const Vec3 rotation = part.vec3("rotation", Vec3(0.0f), -720.0f, 720.0f);
    const int sub = part.integer("submesh", 0, 0, 15);
    const std::string mirror = part.choice("mirror", "none", {"none", "x", "y", "z"});
    // Holds the shape call with its values copied in, so it can run after the transform is set,
    // and a second time for the mirrored copy.
    std::function<void()> emit;
    if (shape == "box") {
      Vec3 size = part.vec3("size", Vec3(1.0f), kMinSize, 2 * kPartBound, true);
      float bevel = part.number("bevel", 0.0f, 0.0f, kPartBound);
      emit = [&b, size, bevel] { b.box(Vec3(0.0f), size, bevel); };
    } else if (shape == "ellipsoid") {
      Vec3 size = part.vec3("size", Vec3(1.0f), kMinSize, 2 * kPartBound, true);
      int seg = part.integer("segments", 16, 4, 64);
      emit = [&b, size, seg] { b.ellipsoid(Vec3(0.0f), size * 0.5f, seg); };
    } else if (shape == "capsule" || shape == "tube") {
      Vec3 from = part.vec3("from", Vec3(0.0f), -kPartBound, kPartBound);
      Vec3 to = part.vec3("to", Vec3(0, 1, 0), -kPartBound, kPartBound);
      float r = part.number("radius", 0.1f, kMinSize, kPartBound);
      // Defaults to the first radius. A tube may narrow to a point, a capsule may not.
      float r2 = part.number("radius2", r, shape == "tube" ? 0.0f : kMinSize, kPartBound);
      int seg = part.integer("segments", 12, 3, 64);
      // Read for tubes only, so "caps" on a capsule is refused as an unknown key.
      bool caps = shape == "tube" ? part.flag("caps", true) : true;
      if (glm::length(to - from) < kMinSize) part.fail("to", "must differ from \"from\"");
      if (shape == "capsule") emit = [&b, from, to, r, r2, seg] { b.capsule(from, to, r, r2, seg); };
      else emit = [&b, from, to, r, r2, seg, caps] { b.tube(from, to, r, r2, seg, caps); };
    } else if (shape == "lathe") {
      std::vector<Vec2> profile = part.points2("profile", {{0.1f, 0.0f}, {0.1f, 1.0f}}, 2, 64, kPartBound);
      // points2 limits only the absolute value, so a negative radius passes it and needs this
      // test.
      for (const Vec2& q : profile)
        if (q.x < 0) part.fail("profile", "radii must not be negative");
      int seg = part.integer("segments", 16, 3, 64);
      emit = [&b, profile, seg] { b.lathe(profile, seg); };
    } else {  // pipe
      std::vector<Vec3> path = part.points3("path", {{0, 0, 0}, {0, 1, 0}}, 2, 64, kPartBound);
      float r = part.number("radius", 0.05f, kMinSize, kPartBound);
      float bend = part.number("bendRadius", 0.0f, 0.0f, kPartBound);
      int seg = part.integer("segments", 8, 3, 64);
      emit = [&b, path, r, bend, seg] { b.pipe(path, r, bend, seg, 6); };
    }
    // Has to follow the shape's own reads, since the set of known keys depends on the shape.
    part.rejectUnknown("a " + shape + " part");
    if (!p.ok()) return;
    b.setSubMesh(sub);
    const Mat4 place = partTransform(position, rotation);
    b.setTransform(place);
    emit();
    if (mirror != "none") {
      Vec3 flip(mirror == "x" ? -1.0f : 1.0f, mirror == "y" ? -1.0f : 1.0f, mirror == "z" ? -1.0f : 1.0f);
      // The flip is applied after the placement, so it mirrors across the mesh's origin and not
      // the part's: a part at x = 2 gets its copy at x = -2.
      b.setTransform(glm::scale(Mat4(1.0f), flip) * place);
      emit();
    }
    b.setTransform(Mat4(1.0f));
  }
  // Without the key the loop above never runs and nothing has failed yet, so the missing list is
  // caught here.
  if (p.ok() && !p.has("parts")) p.fail("parts", "a part list needs at least one part");
}

}  // namespace detail

}  // namespace platform
