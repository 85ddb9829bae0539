#pragma once
// Named mesh builders: a "mesh" asset described as {"builder": NAME, parameters...}
// (content/assets/mesh/<name>.json or a scene's "assets" section) is built in code, so a
// MeshFilter's "mesh" stays a name. Lengths are metres; every parameter has a default and
// a range, and a value outside it, of the wrong type, or a parameter the builder does not
// know makes the load fail with the parameter's name.
//
// Builders (defaults in brackets; sub-meshes, one per material slot, after the arrow):
//   doorway  wall with a door opening and a mitred frame: width [4], height [3],
//            thickness [0.2], openingWidth [1.2], openingHeight [2.2], openingOffset [0]
//            (x of the opening's centre), frameWidth [0.06], frameDepth [0.26],
//            trimWidth [0.07], trimDepth [0.03], profile ["moulded" or "flat"]
//            -> 0 wall, 1 frame. Origin at the bottom centre of the wall, z across it.
//   stairs   a flight rising along +z from the origin: steps [15], rise [0.2], run [0.32],
//            width [1.6], nosing [0.03] (tread lip; the riser sits that far back),
//            nosingHeight [0.04], underside ["slab" parallel to the flight, or "solid"].
//   pipe     round pipe along path [[0,-1,0],[0,1,0]] with rounded corners: radius [0.4],
//            bendRadius [0.3], segments [16], bendSegments [6], flangeRadius [0.5] (0: no
//            flanges), flangeThickness [0.03], flangesAtBends [true]. Flanges sit inside
//            the ends, so the pipe keeps its length.
//   table    width [1.4], depth [0.8], height [0.79], topThickness [0.06], legWidth [0.06],
//            legInset [0.07] (edge to leg centre), legTaper [0.7] (foot / top width),
//            apronHeight [0.08], bevel [0.008]. Origin on the floor under the centre.
//   chair    width [0.44], depth [0.42], seatHeight [0.45], height [0.95],
//            seatThickness [0.04], legWidth [0.035], slats [3]; the back is at -z.
//   bed      metal bed: width [0.95], length [2], frameHeight [0.35], frameThickness [0.1],
//            mattressThickness [0.14], headHeight [0.95] (head end at -z), footHeight
//            [0.35], tubeRadius [0.025], headBars [5], pillow [true] -> 0 frame, 1 bedding.
//   shelf    width [1.2], height [2], depth [0.4], boards [4], boardThickness [0.03],
//            sideThickness [0.04], firstBoard [0.1] (lowest board's centre; the top one is
//            as far below the top), back [true].
//   lamp     hanging lamp around a bulb at the origin: cordLength [0.6], shadeRadius [0.16],
//            shadeHeight [0.12], bulbRadius [0.06], parts ["all", "bulb" or "fitting"]
//            -> "all": 0 fitting, 1 bulb; otherwise the one part.
//   bars     a row of bars standing on the origin: width [2], height [3], count [10],
//            barRadius [0.02], railHeight [0.08], railDepth [0.08], middleRail [true].
//   crate    plank crate centred on the origin: size [[1,1,1]], bevel [0.02],
//            boardWidth [0.1], boardThickness [0.03], brace [true].
//   door     door leaf centred on the origin, hinged at -x: width [1.18], height [2.18],
//            thickness [0.06], panels [2], handleHeight [0.99] (above the leaf's bottom),
//            handleInset [0.08] -> 0 leaf, 1 handle and hinges.
//   parts    a list "parts" of shapes, each {"shape": ..., "position", "rotation" (degrees),
//            "submesh", "mirror": "x"/"y"/"z" (adds the mirrored copy)} with
//              box      size [[1,1,1]], bevel [0]
//              ellipsoid size [[1,1,1]] (diameters), segments [16]
//              capsule  from, to, radius [0.1], radius2 [radius], segments [12]
//              tube     from, to, radius [0.1], radius2 [radius], segments [12], caps [true]
//              lathe    profile [[r, y], ...], segments [16]
//              pipe     path, radius [0.05], bendRadius [0], segments [8]
// Every builder also takes uvPerMetre [1] (texture repeats per metre).

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_builder.h"

namespace platform {

inline constexpr size_t kMaxBuiltVertices = 200000;  // a description asking for more is refused

// The names of the builders above, in that order.
std::vector<std::string> meshBuilderNames();

// Builds the mesh that `desc` describes; nullptr with `error` naming the parameter when a
// value is missing its mark. `label` starts the error text (the file or the asset's name).
std::shared_ptr<Mesh> buildDescribedMesh(const std::string& label, const nlohmann::json& desc, std::string& error);

// Reads a builder's parameters from a JSON object: each read names the key, its default
// and its range; the first problem is kept (with the key's path) and later reads return
// defaults. unknownKeys() lists the keys that no read asked for.
class BuildParams {
public:
  BuildParams(const nlohmann::json& desc, std::string path, std::string* error);
  float number(const char* key, float def, float lo, float hi);
  int integer(const char* key, int def, int lo, int hi);
  bool flag(const char* key, bool def);
  std::string choice(const char* key, const std::string& def, const std::vector<std::string>& allowed);
  // Three numbers each within [-bound, bound]; a single number n reads as (n, n, n) when
  // `scalarOk`.
  Vec3 vec3(const char* key, Vec3 def, float lo, float hi, bool scalarOk = false);
  std::vector<Vec3> points3(const char* key, const std::vector<Vec3>& def, size_t minN, size_t maxN, float bound);
  std::vector<Vec2> points2(const char* key, const std::vector<Vec2>& def, size_t minN, size_t maxN, float bound);
  bool has(const char* key) const;
  // A nested object array ("parts"): each entry gets its own reader sharing this one's error.
  std::vector<BuildParams> list(const char* key, size_t maxN);

  void fail(const std::string& key, const std::string& why);
  void known(const char* key) { used_.push_back(key); }  // read elsewhere
  // Fails with the first key that no read asked for (a misspelt parameter); `what` names
  // the reader in the message ("the \"table\" builder").
  void rejectUnknown(const std::string& what);
  bool ok() const { return error_->empty(); }
  std::vector<std::string> unknownKeys() const;
  const std::string& path() const { return path_; }

private:
  template <int N>
  std::vector<glm::vec<N, float>> points(const char* key, const std::vector<glm::vec<N, float>>& def, size_t minN,
                                         size_t maxN, float bound, const char* shape);
  const nlohmann::json* find(const char* key);
  std::string where(const std::string& key) const;
  const nlohmann::json& desc_;
  std::string path_;  // "parts[2]." for an entry of a list
  std::string* error_;
  std::vector<std::string> used_;
};

namespace detail {
// The level kit's builders (mesh_builders_kit.cpp), and the part list.
void buildDoorway(MeshBuilder& b, BuildParams& p);
void buildStairs(MeshBuilder& b, BuildParams& p);
void buildPipe(MeshBuilder& b, BuildParams& p);
void buildTable(MeshBuilder& b, BuildParams& p);
void buildChair(MeshBuilder& b, BuildParams& p);
void buildBed(MeshBuilder& b, BuildParams& p);
void buildShelf(MeshBuilder& b, BuildParams& p);
void buildLamp(MeshBuilder& b, BuildParams& p);
void buildBars(MeshBuilder& b, BuildParams& p);
void buildCrate(MeshBuilder& b, BuildParams& p);
void buildDoor(MeshBuilder& b, BuildParams& p);
void buildParts(MeshBuilder& b, BuildParams& p);
}  // namespace detail

}  // namespace platform
