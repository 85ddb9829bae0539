/*
 * Gives message names integer ids, makes component types findable by name, converts message
 * arguments and translates field values to and from JSON. Each codec's make() builds a FieldType
 * whose functions work on an untyped pointer to the field. Readers report bad data to the
 * RefContext and return false, while object and component references are handed to that context to
 * be filled in. The name table and the type registry are function-local statics, created on first
 * use, so both work whatever the order of static initialisation.
 */
#include "platform/core/reflection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/scene/assets.h"

namespace platform {

// ---- message names ----

namespace {
// names is indexed by id and ids is its inverse. The empty string sits at index 0, so real names
// start at 1. Entries are never removed, which keeps an id valid for the whole run.
struct InternTable {
  std::unordered_map<std::string, uint32_t> ids;
  std::vector<std::string> names{""};
};
InternTable& interned() {
  static InternTable t;
  return t;
}
}  // namespace

MessageId::MessageId(std::string_view name) {
  if (name.empty()) return;
  auto& t = interned();
  auto it = t.ids.find(std::string(name));
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  // The new id is the length of names before the append, so this must come first: the first real
  // name gets 1 and lands in names[1]. Ids follow the order of first use and can differ between
  // runs, so the name is what belongs in stored data.
  id_ = static_cast<uint32_t>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id_);
}

// The reference points into the names vector, so it holds only until another new name is added.
const std::string& MessageId::name() const { return interned().names[id_]; }

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Vector: return "vector";
    case ArgKind::Object: return "object";
    case ArgKind::Transform: return "transform";
  }
  return "?";
}

// ---- records and types ----

const FieldInfo* RecordInfo::findField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

// Turns every character that is not a letter or digit into an underscore, so "UI.Button" becomes
// "UI_Button". The cast matters because isalnum is undefined for negative char values.
static std::string identifierForm(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

void TypeRegistry::add(TypeInfo* info) {
  auto it = byName_.find(info->name);
  // Adding the same TypeInfo again passes. A different one under a taken key stops the program,
  // since a lookup by name could no longer tell the two apart.
  if (it != byName_.end() && it->second != info) {
    std::fprintf(stderr, "fatal: two component types share the name \"%s\" (a type forgot kTypeName?)\n",
                 info->name.c_str());
    std::abort();
  }
  byName_[info->name] = info;
  std::string id = identifierForm(info->name);
  // The identifier form becomes a second key to the same type, but only if it differs from the
  // name and the key is still free, so an alias never displaces an entry.
  if (id != info->name && !byName_.count(id)) byName_[id] = info;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  // An alias key differs from the name of the type it leads to, so this comparison lists each type
  // once, in the map's order.
  for (auto& [n, t] : byName_)
    if (n == t->name) out.push_back(t);
  return out;
}

namespace detail {

// Run this once the type's name and messages are complete: the slot table is built from the list
// as it stands and does not follow later additions.
void finishType(TypeInfo& info) {
  uint32_t maxId = 0;
  for (auto& m : info.messages) maxId = std::max(maxId, m.id.value());
  // Maps a message id to its position in messages, with -1 for not handled. For ids 2 and 5 the
  // table has six entries: slot 2 holds 0, slot 5 holds 1, the others -1. Ids above the type's
  // highest lie past the end, so a reader has to check the size first.
  info.messageSlot.assign(maxId + 1, -1);
  for (size_t i = 0; i < info.messages.size(); ++i) info.messageSlot[info.messages[i].id.value()] = static_cast<int32_t>(i);
  // The base type is only marked as root and stays out of the registry, so find and all do not
  // return it.
  if (info.name == "Component") info.root = true;
  else TypeRegistry::instance().add(&info);
}

// Bool, int and float convert into one another; other kinds, and no argument, give 0. A float is
// cut towards zero: 2.9 gives 2 and -2.9 gives -2.
int messageArgToInt(const MessageArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  return 0;
}
float messageArgToFloat(const MessageArg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
  return 0.0f;
}
// Tests a float before any rounding, so 0.5 is true here although messageArgToInt makes it 0.
bool messageArgToBool(const MessageArg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  if (auto* f = std::get_if<float>(&a)) return *f != 0.0f;
  return false;
}
// Numbers are not formatted: whatever is not a string gives an empty one. The text is copied
// because the argument holds only a view of it.
std::string messageArgToString(const MessageArg& a) {
  if (auto* s = std::get_if<std::string_view>(&a)) return std::string(*s);
  return {};
}
Vec3 messageArgToVec3(const MessageArg& a) {
  if (auto* v = std::get_if<Vec3>(&a)) return *v;
  return Vec3(0);
}
ObjectRef messageArgToObject(const MessageArg& a) {
  if (auto* o = std::get_if<ObjectRef>(&a)) return *o;
  return {};
}

bool jsonNumber(const Json& j, double& out) {
  if (!j.is_number()) return false;
  out = j.get<double>();
  return true;
}

std::string jsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

Json vecToJson(const float* v, int n) {
  Json j = Json::array();
  for (int i = 0; i < n; ++i) j.push_back(v[i]);
  return j;
}

// Elements are stored as they pass, so a failure at element 2 leaves v[0] and v[1] already
// overwritten. The codecs below therefore pass a scratch array instead of the field itself.
bool vecFromJson(float* v, int n, const Json& j, RefContext& ctx, const std::string& where) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    ctx.error(where, "expected an array of " + std::to_string(n) + " numbers, got " + jsonTypeName(j));
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      ctx.error(where, "expected an array of " + std::to_string(n) + " numbers, element " + std::to_string(i) +
                           " is " + jsonTypeName(j[static_cast<size_t>(i)]));
      return false;
    }
    v[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

}  // namespace detail

// ---- codecs ----

FieldType FieldCodec<bool>::make() {
  FieldType t = detail::simpleType<bool>(ValueKind::Bool, "bool");
  t.toJson = [](const void* p) { return Json(*static_cast<const bool*>(p)); };
  t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& w) {
    if (j.is_boolean()) {
      *static_cast<bool*>(p) = j.get<bool>();
      return true;
    }
    // The integers 0 and 1 also count as booleans. A 1.0 does not, because JSON stores it as a
    // float.
    if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) {
      *static_cast<bool*>(p) = j.get<int>() == 1;
      return true;
    }
    ctx.error(w, "expected a boolean, got " + detail::jsonTypeName(j));
    return false;
  };
  return t;
}

FieldType FieldCodec<int>::make() {
  FieldType t = detail::simpleType<int>(ValueKind::Int, "int");
  t.toJson = [](const void* p) { return Json(*static_cast<const int*>(p)); };
  t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& w) {
    if (j.is_number_integer()) {
      *static_cast<int*>(p) = j.get<int>();
      return true;
    }
    // Accepts a float without a fraction: 3.0 is read as 3, while 3.5 falls through to the error.
    if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
      *static_cast<int*>(p) = static_cast<int>(j.get<double>());
      return true;
    }
    ctx.error(w, "expected an integer, got " + detail::jsonTypeName(j));
    return false;
  };
  return t;
}

FieldType FieldCodec<uint32_t>::make() {
  FieldType t = detail::simpleType<uint32_t>(ValueKind::Int, "uint32");
  t.toJson = [](const void* p) { return Json(*static_cast<const uint32_t*>(p)); };
  t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& w) {
    if (j.is_number_integer()) {
      // Read as 64 bits so that the range is checked before narrowing. -1 stands for all bits and
      // the cast turns it into 4294967295; -2 and 4294967296 are refused.
      int64_t v = j.get<int64_t>();
      if (v == -1 || (v >= 0 && v <= 0xffffffffll)) {
        *static_cast<uint32_t*>(p) = static_cast<uint32_t>(v);
        return true;
      }
    }
    ctx.error(w, "expected a mask from 0 to 4294967295 (or -1 for all), got " + detail::jsonTypeName(j));
    return false;
  };
  return t;
}

FieldType FieldCodec<float>::make() {
  FieldType t = detail::simpleType<float>(ValueKind::Float, "float");
  t.toJson = [](const void* p) {
    float f = *static_cast<const float*>(p);
    // JSON numbers cannot express infinity or NaN, so these go out as text. NaN fails both
    // comparisons and so ends up as "nan".
    return std::isfinite(f) ? Json(f) : Json(f > 0 ? "inf" : (f < 0 ? "-inf" : "nan"));
  };
  t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& w) {
    if (j.is_number()) {
      *static_cast<float*>(p) = j.get<float>();
      return true;
    }
    if (j.is_string() && (j == "inf" || j == "-inf")) {
      *static_cast<float*>(p) = j == "inf" ? INFINITY : -INFINITY;
      return true;
    }
    ctx.error(w, "expected a number, got " + detail::jsonTypeName(j));
    return false;
  };
  return t;
}

FieldType FieldCodec<std::string>::make() {
  FieldType t = detail::simpleType<std::string>(ValueKind::String, "string");
  t.toJson = [](const void* p) { return Json(*static_cast<const std::string*>(p)); };
  t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& w) {
    if (j.is_string()) {
      *static_cast<std::string*>(p) = j.get<std::string>();
      return true;
    }
    ctx.error(w, "expected a string, got " + detail::jsonTypeName(j));
    return false;
  };
  return t;
}

// Shared by the three vector codecs. Writing passes the address of element 0, which relies on V
// keeping its N floats side by side.
template <class V, int N>
static FieldType vecType(ValueKind k, const char* name) {
  FieldType t = detail::simpleType<V>(k, name);
  t.toJson = [](const void* p) { return detail::vecToJson(&(*static_cast<const V*>(p))[0], N); };
  t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& w) {
    float tmp[N];
    if (!detail::vecFromJson(tmp, N, j, ctx, w)) return false;
    V& v = *static_cast<V*>(p);
    // Reached only when all N elements were numbers, so a bad array leaves the field as it was.
    for (int i = 0; i < N; ++i) v[i] = tmp[i];
    return true;
  };
  return t;
}

FieldType FieldCodec<Vec2>::make() { return vecType<Vec2, 2>(ValueKind::Vec2, "Vec2"); }
FieldType FieldCodec<Vec3>::make() { return vecType<Vec3, 3>(ValueKind::Vec3, "Vec3"); }
FieldType FieldCodec<Vec4>::make() { return vecType<Vec4, 4>(ValueKind::Vec4, "Vec4"); }

FieldType FieldCodec<Quat>::make() {
  FieldType t = detail::simpleType<Quat>(ValueKind::Quat, "Quat");
  // Written as Euler degrees; read from three Euler degrees or four x, y, z, w.
  t.toJson = [](const void* p) {
    Vec3 e = eulerFromQuat(*static_cast<const Quat*>(p));
    return detail::vecToJson(&e[0], 3);
  };
  t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& w) {
    // Four elements are x, y, z, w, but the constructor takes w first, hence v[3] in front: [0, 0,
    // 0, 1] becomes Quat(1, 0, 0, 0), no rotation.
    if (j.is_array() && j.size() == 4) {
      float v[4];
      if (!detail::vecFromJson(v, 4, j, ctx, w)) return false;
      *static_cast<Quat*>(p) = normalizedOrIdentity(Quat(v[3], v[0], v[1], v[2]));
      return true;
    }
    float e[3];
    // Everything that is not a four-element array ends here, so a string or an array of five is
    // reported as not being an array of 3 numbers.
    if (!detail::vecFromJson(e, 3, j, ctx, w)) return false;
    *static_cast<Quat*>(p) = quatFromEuler(Vec3(e[0], e[1], e[2]));
    return true;
  };
  return t;
}

// Writes the object's path, with the key telling whether it is a template or lives in a scene. A
// reference that leads to no object becomes null.
static Json objectRefJson(ObjectRef r) {
  SceneObject* o = r.get();
  if (!o) return nullptr;
  Json j;
  if (o->isTemplate()) j["template"] = o->path();
  else j["object"] = o->path();
  return j;
}

FieldType FieldCodec<ObjectRef>::make() {
  FieldType t = detail::simpleType<ObjectRef>(ValueKind::Object, "object");
  t.toJson = [](const void* p) { return objectRefJson(*static_cast<const ObjectRef*>(p)); };
  t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& w) {
    if (j.is_null()) {
      *static_cast<ObjectRef*>(p) = ObjectRef();
      return true;
    }
    // The context gets the field's address, so true means handed over, not resolved. The field
    // must stay at that address until the context has filled it in.
    ctx.deferObject(static_cast<ObjectRef*>(p), j, w);
    return true;
  };
  t.remap = [](void* p, const RefRemap& m) {
    auto* r = static_cast<ObjectRef*>(p);
    *r = m.object(*r);
  };
  return t;
}

FieldType FieldCodec<std::map<std::string, int>>::make() {
  using Tally = std::map<std::string, int>;
  FieldType t = detail::simpleType<Tally>(ValueKind::Map, "map<string,int>");
  t.toJson = [](const void* p) {
    Json j = Json::object();
    for (const auto& [name, count] : *static_cast<const Tally*>(p)) j[name] = count;
    return j;
  };
  // The tally is written out but never read back: every value is refused, even an object of the
  // right shape, and the field keeps its contents.
  t.fromJson = [](void*, const Json&, RefContext& ctx, const std::string& w) {
    ctx.error(w, "is a tally the game keeps and cannot be set from data");
    return false;
  };
  return t;
}

FieldType FieldCodec<ComponentHandle>::make() {
  FieldType t = detail::simpleType<ComponentHandle>(ValueKind::Component, "component");
  // A function rather than a pointer, so the type is looked up when someone asks and not while
  // this codec is being built.
  t.componentType = [] { return static_cast<const TypeInfo*>(typeInfoOf<Component>()); };
  t.toJson = [](const void* p) { return componentRefToJson(*static_cast<const ComponentHandle*>(p)); };
  t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& where) {
    if (j.is_null()) {
      *static_cast<ComponentHandle*>(p) = ComponentHandle();
      return true;
    }
    // Passes the base component type as the expected one, since a plain handle sets no narrower
    // type.
    ctx.deferComponent(static_cast<ComponentHandle*>(p), typeInfoOf<Component>(), j, where);
    return true;
  };
  t.remap = [](void* p, const RefRemap& m) {
    auto* h = static_cast<ComponentHandle*>(p);
    *h = m.component(*h);
  };
  return t;
}

// Adds the type name to the reference of the owning object, for example {"object": "Root/Child",
// "component": "Light"}. A handle that leads to no component becomes null.
Json componentRefToJson(ComponentHandle h) {
  Component* c = h.get();
  if (!c) return nullptr;
  Json j = objectRefJson(ObjectRef(&c->object()));
  j["component"] = c->typeName();
  return j;
}

// Needs the full Asset type from assets.h, while a caller can manage with a forward declaration.
const std::string& assetNameOf(const Asset& a) { return a.name(); }

}  // namespace platform
