// The level kit's builders: walls with door openings, stairs, pipes and furniture. Each one
// reads its parameters (see mesh_builders.h), checks that they fit together and adds its
// shapes to the builder; the sizes of the defaults are those of the kit's templates.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_builders.h"

namespace platform::detail {

namespace {

// Three significant digits for the messages, so half of a 0.32 m run reads "0.16 m".
std::string metres(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g m", double(v));
  return buf;
}

// A flat quad given by its corners in order.
void face(MeshBuilder& b, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) { b.polygon({p0, p1, p2, p3}, n); }

// A square frustum standing on `base`: half widths at the bottom and the top, flat faces.
void frustum(MeshBuilder& b, Vec3 base, float halfBottom, float halfTop, float height) {
  const Vec3 top = base + Vec3(0, height, 0);
  // Listed around the square, so that each corner and the next one share an edge; the modulo below
  // closes the ring.
  const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    Vec2 c0 = corners[i], c1 = corners[(i + 1) % 4];
    Vec3 p0 = base + Vec3(c0.x * halfBottom, 0, c0.y * halfBottom), p1 = base + Vec3(c1.x * halfBottom, 0, c1.y * halfBottom);
    Vec3 p2 = top + Vec3(c1.x * halfTop, 0, c1.y * halfTop), p3 = top + Vec3(c0.x * halfTop, 0, c0.y * halfTop);
    // Taken from the bottom edge and the slanted side edge, so the normal tilts with the taper.
    // Both half widths must not be zero together, or the cross product would have no direction.
    Vec3 n = glm::normalize(glm::cross(p1 - p0, p3 - p0));
    Vec3 mid((c0.x + c1.x) * 0.5f, 0, (c0.y + c1.y) * 0.5f);
    // mid points from the axis to the middle of the side. For the first side, at -z, the cross
    // product points to +z, the dot product is negative and the normal is turned round.
    if (glm::dot(n, mid) < 0) n = -n;  // outward
    face(b, p0, p1, p2, p3, n);
  }
  std::vector<Vec3> bottom, cap;
  for (const Vec2& c : corners) {
    bottom.push_back(base + Vec3(c.x * halfBottom, 0, c.y * halfBottom));
    cap.push_back(top + Vec3(c.x * halfTop, 0, c.y * halfTop));
  }
  b.polygon(bottom, -kUp);
  b.polygon(cap, kUp);
}

}  // namespace

// ---- wall with a door opening ----------------------------------------------------------------

void buildDoorway(MeshBuilder& b, BuildParams& p) {
  const float W = p.number("width", 4.0f, 0.5f, 20.0f);
  const float H = p.number("height", 3.0f, 0.5f, 10.0f);
  const float T = p.number("thickness", 0.2f, 0.02f, 2.0f);
  const float ow = p.number("openingWidth", 1.2f, 0.2f, 10.0f);
  const float oh = p.number("openingHeight", 2.2f, 0.2f, 10.0f);
  const float off = p.number("openingOffset", 0.0f, -10.0f, 10.0f);
  const float fw = p.number("frameWidth", 0.06f, 0.0f, 0.5f);
  const float fd = p.number("frameDepth", 0.26f, 0.0f, 3.0f);
  const float tw = p.number("trimWidth", 0.07f, 0.0f, 0.5f);
  const float td = p.number("trimDepth", 0.03f, 0.0f, 0.3f);
  const std::string profile = p.choice("profile", "moulded", {"moulded", "flat"});
  // Outer limits of the opening plus lining plus trim. With the defaults they are -0.73 and 0.73,
  // inside the wall's -2 to 2.
  const float xl = off - ow / 2 - fw - tw, xr = off + ow / 2 + fw + tw;
  if (p.ok() && (xl < -W / 2 || xr > W / 2))
    p.fail("openingWidth", "the opening with its frame spans x from " + metres(xl) + " to " + metres(xr) +
                               ", beyond the wall's " + metres(-W / 2) + " to " + metres(W / 2));
  if (p.ok() && oh + fw + tw > H)
    p.fail("openingHeight", "the opening with its frame reaches " + metres(oh + fw + tw) + ", above the wall's " +
                                metres(H));
  if (!p.ok()) return;

  // The wall around the opening; its edges sit behind the frame's lining.
  const float jl = off - ow / 2 - fw, jr = off + ow / 2 + fw, lintel = oh + fw;
  // The wall stops at the lining's outer edge, at x = ±0.66 and y = 2.26 with the defaults. The
  // trim is left out of these limits because it lies on the wall's faces.
  b.setSubMesh(0);
  auto slab = [&](float x0, float x1, float y0, float y1) {
    // Drops pieces under 0.1 mm, which arise when the opening and its lining reach the wall's side
    // or top.
    if (x1 - x0 > 1e-4f && y1 - y0 > 1e-4f) b.box({(x0 + x1) / 2, (y0 + y1) / 2, 0}, {x1 - x0, y1 - y0, T});
  };
  slab(-W / 2, jl, 0, H);
  slab(jr, W / 2, 0, H);
  slab(jl, jr, lintel, H);

  // The frame: a lining across the jambs and the head, and a trim on each face, swept
  // along the opening's edges so the corners are mitred.
  if ((fw > 0 && fd > 0) || (tw > 0 && td > 0)) b.setSubMesh(1);
  // Runs up the left jamb, across the head and down the right jamb. It stays open at the floor, so
  // no frame crosses the threshold.
  const std::vector<Vec3> edge = {{off - ow / 2, 0, 0}, {off - ow / 2, oh, 0}, {off + ow / 2, oh, 0}, {off + ow / 2, 0, 0}};
  // In the profile, the first coordinate goes from -fw at the wall to 0 at the opening's edge, and
  // the second goes through the wall. The default depth of 0.26 on a 0.2 wall stands 0.03 out of
  // each face, level with the default trim.
  if (fw > 0 && fd > 0) b.sweep({{-fw, -fd / 2}, {0, -fd / 2}, {0, fd / 2}, {-fw, fd / 2}}, edge, kRight, false);
  if (tw > 0 && td > 0)
    for (float side : {-1.0f, 1.0f}) {
      // z0 lies on the wall's face and z1 on the trim's outer face; for side = -1 the defaults
      // give -0.1 and -0.13.
      float z0 = side * T / 2, z1 = side * (T / 2 + td);
      std::vector<Vec2> trim;
      if (profile == "moulded") {
        // The moulded trim has its full depth over the 35% of its width next to the opening, then
        // slopes down to 45% of the depth at its outer edge: 0.03 falls to 0.0135 with the
        // defaults.
        float zm = side * (T / 2 + td * 0.45f);
        trim = {{-fw - tw, z0}, {-fw, z0}, {-fw, z1}, {-fw - tw * 0.35f, z1}, {-fw - tw, zm}};
      } else {
        trim = {{-fw - tw, z0}, {-fw, z0}, {-fw, z1}, {-fw - tw, z1}};
      }
      b.sweep(trim, edge, kRight, false);
    }
}

// ---- stairs ----------------------------------------------------------------------------------

void buildStairs(MeshBuilder& b, BuildParams& p) {
  // Each step adds its tread, its lip, its riser and a column on both sides reaching down to the
  // underside; the back and the underside follow after the loop.
  const int n = p.integer("steps", 15, 1, 64);
  const float rise = p.number("rise", 0.2f, 0.05f, 0.5f);
  const float run = p.number("run", 0.32f, 0.1f, 1.0f);
  const float w = p.number("width", 1.6f, 0.2f, 10.0f);
  const float nos = p.number("nosing", 0.03f, 0.0f, 0.1f);
  const float nh = p.number("nosingHeight", 0.04f, 0.0f, 0.1f);
  const std::string underside = p.choice("underside", "slab", {"slab", "solid"});
  // Keeps the riser, which sits nos behind the step's front, well inside its own run.
  if (p.ok() && nos >= run / 2) p.fail("nosing", "must be less than half the run (" + metres(run / 2) + ")");
  if (p.ok() && nh >= rise) p.fail("nosingHeight", "must be less than the rise (" + metres(rise) + ")");
  if (!p.ok()) return;

  const float L = float(n) * run, Htot = float(n) * rise, hw = w / 2;
  const bool slab = underside == "slab";
  // Height of the underside at z: a slab parallel to the flight that meets the floor one
  // run in, or the floor itself.
  auto under = [&](float z) { return slab ? std::max(0.0f, (z - run) * rise / run) : 0.0f; };
  // Spans the full width between the line at (y0, z0) and the line at (y1, z1).
  auto across = [&](float y0, float z0, float y1, float z1, Vec3 nrm) {
    face(b, {-hw, y0, z0}, {hw, y0, z0}, {hw, y1, z1}, {-hw, y1, z1}, nrm);
  };
  auto sides = [&](const std::vector<Vec2>& zy) {  // a convex outline in (z, y) on both sides
    for (float s : {-1.0f, 1.0f}) {
      std::vector<Vec3> pts;
      for (const Vec2& q : zy) pts.push_back({s * hw, q.y, q.x});
      b.polygon(pts, {s, 0, 0});
    }
  };
  for (int i = 0; i < n; ++i) {
    const float z = float(i) * run, top = float(i + 1) * rise, bottom = float(i) * rise;
    // A tread continues beneath the next step's lip to that step's riser, hence the extra nos. The
    // last step has no successor and ends at L: with the defaults the first tread runs from 0 to
    // 0.35 and the last from 4.48 to 4.8.
    const float zEnd = i == n - 1 ? L : z + run + nos;
    across(top, z, top, zEnd, kUp);                                                  // tread
    if (nh > 0) across(top - nh, z, top, z, -kForward);                              // nosing front
    if (nh > 0 && nos > 0) across(top - nh, z, top - nh, z + nos, -kUp);             // under the lip
    if (top - nh - bottom > 1e-5f) across(bottom, z + nos, top - nh, z + nos, -kForward);  // riser
    // The lip gets its own outline because lip and column together make a notched shape, and
    // sides() needs a convex one.
    if (nh > 0 && nos > 0) sides({{z, top - nh}, {z + nos, top - nh}, {z + nos, top}, {z, top}});
    std::vector<Vec2> column = {{z + nos, top}, {z + nos, under(z + nos)}};
    // The underside is flat up to z = run and climbs from there, so a column that crosses this
    // line needs a corner on it. With the defaults the first column spans 0.03 to 0.35 and gets
    // the point (0.32, 0) before its end at height 0.01875.
    if (slab && z + nos < run && zEnd > run) column.push_back({run, 0.0f});
    column.push_back({zEnd, under(zEnd)});
    column.push_back({zEnd, top});
    sides(column);
  }
  // For a slab this face is one rise high, as under(L) equals Htot - rise: 2.8 to 3.0 with the
  // defaults.
  across(under(L), L, Htot, L, kForward);  // back
  if (slab) {
    // The normal is at right angles to the flight's direction (0, rise, run) and points downwards.
    // With a single step L equals run, the slope has no length and is skipped.
    if (L - run > 1e-4f) across(0, run, Htot - rise, L, glm::normalize(Vec3(0, -run, rise)));
    // The strip that rests on the floor, from the first riser to where the slope starts.
    if (run - nos > 1e-4f) across(0, nos, 0, run, -kUp);
  } else {
    across(0, nos, 0, L, -kUp);
  }
}

// ---- pipe ------------------------------------------------------------------------------------

void buildPipe(MeshBuilder& b, BuildParams& p) {
  const std::vector<Vec3> path = p.points3("path", {{0, -1, 0}, {0, 1, 0}}, 2, 32, 50.0f);
  const float r = p.number("radius", 0.4f, 0.002f, 2.0f);
  const float bend = p.number("bendRadius", 0.3f, 0.0f, 5.0f);
  const int seg = p.integer("segments", 16, 3, 48);
  const int bseg = p.integer("bendSegments", 6, 1, 24);
  const float fr = p.number("flangeRadius", 0.5f, 0.0f, 3.0f);
  const float ft = p.number("flangeThickness", 0.03f, 0.001f, 0.5f);
  const bool atBends = p.flag("flangesAtBends", true);
  // A flange narrower than the pipe would vanish inside it, so only 0 or a radius from r upwards
  // is accepted.
  if (p.ok() && fr > 0 && fr < r) p.fail("flangeRadius", "must be 0 (none) or at least the radius (" + metres(r) + ")");
  // Repeated points have no direction between them, and the normalize calls below divide by that
  // length.
  for (size_t i = 1; p.ok() && i < path.size(); ++i)
    if (glm::length(path[i] - path[i - 1]) < 1e-4f)
      p.fail("path[" + std::to_string(i) + "]", "repeats the point before it");
  if (!p.ok()) return;

  b.pipe(path, r, bend, seg, bseg);
  if (fr <= 0) return;
  // Starts at the point and grows along the given direction, so the caller's sign decides on which
  // side of the point the disc lies.
  auto flange = [&](Vec3 at, Vec3 along) { b.tube(at, at + along * ft, fr, fr, seg); };
  const Vec3 d0 = glm::normalize(path[1] - path[0]), dn = glm::normalize(path.back() - path[path.size() - 2]);
  // Both end flanges grow inwards: the first along the path, the last against it.
  flange(path.front(), d0);
  flange(path.back(), -dn);
  if (!atBends || bend <= 0) return;
  // Where each rounded corner starts and ends (as MeshBuilder::roundCorners places them).
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    Vec3 in = path[i] - path[i - 1], out = path[i + 1] - path[i];
    Vec3 a = glm::normalize(in), c = glm::normalize(out);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN.
    float angle = std::acos(std::clamp(glm::dot(a, c), -1.0f, 1.0f));
    // A straight point has no arc to mark, and a path that folds back on itself would send the
    // tangent below towards infinity.
    if (angle < 1e-3f || angle > kPi - 1e-3f) continue;
    // Distance from the corner to each end of the arc, limited to half the shorter neighbour so
    // that two corners on one segment cannot overlap. A right angle with a bend radius of 0.3
    // gives 0.3, but between segments of 0.4 it gives 0.2.
    float t = std::min(bend * std::tan(angle * 0.5f), 0.5f * std::min(glm::length(in), glm::length(out)));
    // These two grow away from the arc, back along the incoming segment and onwards along the
    // outgoing one, so they sit on straight pipe.
    flange(path[i] - a * t, -a);
    flange(path[i] + c * t, c);
  }
}

// ---- furniture -------------------------------------------------------------------------------

void buildTable(MeshBuilder& b, BuildParams& p) {
  const float w = p.number("width", 1.4f, 0.2f, 5.0f);
  const float d = p.number("depth", 0.8f, 0.2f, 5.0f);
  const float h = p.number("height", 0.79f, 0.2f, 2.0f);
  const float tt = p.number("topThickness", 0.06f, 0.01f, 0.3f);
  const float lw = p.number("legWidth", 0.06f, 0.01f, 0.3f);
  const float inset = p.number("legInset", 0.07f, 0.0f, 2.5f);
  const float taper = p.number("legTaper", 0.7f, 0.2f, 1.0f);
  const float apron = p.number("apronHeight", 0.08f, 0.0f, 0.5f);
  const float bevel = p.number("bevel", 0.008f, 0.0f, 0.05f);
  // Keeps the leg's outer side from passing the edge of the top.
  if (p.ok() && inset < lw / 2) p.fail("legInset", "must be at least half the leg width (" + metres(lw / 2) + ")");
  // Stops the legs of opposite sides from overlapping; for the default 0.8 depth the largest inset
  // is 0.37.
  if (p.ok() && inset + lw / 2 > std::min(w, d) / 2)
    p.fail("legInset", "puts the legs past the middle of the top (" + metres(std::min(w, d) / 2 - lw / 2) + " at most)");
  if (p.ok() && tt + apron >= h) p.fail("apronHeight", "the top and the apron are taller than the table");
  if (!p.ok()) return;

  b.box({0, h - tt / 2, 0}, {w, tt, d}, bevel);
  // Leg centres, at x = ±0.63 and z = ±0.33 with the defaults. The legs end at the underside of
  // the top.
  const float lx = w / 2 - inset, lz = d / 2 - inset, legTop = h - tt;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) frustum(b, {sx * lx, 0, sz * lz}, lw / 2 * taper, lw / 2, legTop);
  if (apron > 0) {
    // The apron hangs directly under the top, between the legs' inner sides: 1.2 long in x with
    // the defaults. The legInset check above keeps these lengths from going negative.
    const float y = legTop - apron / 2, th = lw * 0.4f;
    for (float s : {-1.0f, 1.0f}) {
      b.box({0, y, s * lz}, {2 * lx - lw, apron, th});
      b.box({s * lx, y, 0}, {th, apron, 2 * lz - lw});
    }
  }
}

void buildChair(MeshBuilder& b, BuildParams& p) {
  const float w = p.number("width", 0.44f, 0.2f, 2.0f);
  const float d = p.number("depth", 0.42f, 0.2f, 2.0f);
  const float sh = p.number("seatHeight", 0.45f, 0.15f, 1.5f);
  const float h = p.number("height", 0.95f, 0.2f, 3.0f);
  const float st = p.number("seatThickness", 0.04f, 0.01f, 0.2f);
  const float lw = p.number("legWidth", 0.035f, 0.01f, 0.2f);
  const int slats = p.integer("slats", 3, 0, 8);
  if (p.ok() && h < sh + 0.1f) p.fail("height", "must be at least 0.1 m above the seat (" + metres(sh + 0.1f) + ")");
  if (p.ok() && lw * 3 > std::min(w, d)) p.fail("legWidth", "leaves no room between the legs");
  if (!p.ok()) return;

  // The legs stand flush with the seat's edges and end at its underside, 0.41 with the defaults.
  const float lx = w / 2 - lw / 2, lz = d / 2 - lw / 2, seatBottom = sh - st;
  // The bevel is at most a quarter of the thickness, so the two bevels on a thin seat leave a flat
  // edge between them.
  b.box({0, sh - st / 2, 0}, {w, st, d}, std::min(0.005f, st / 4));
  for (float sx : {-1.0f, 1.0f}) {
    b.box({sx * lx, seatBottom / 2, lz}, {lw, seatBottom, lw});        // front leg
    b.box({sx * lx, h / 2, -lz}, {lw, h, lw});                          // back leg and post
    // Fills the gap between the front and back leg, hence the length without one leg width.
    b.box({sx * lx, seatBottom * 0.35f, 0}, {lw * 0.6f, lw * 0.6f, 2 * lz - lw});  // side stretcher
  }
  if (slats > 0) {
    const float y0 = sh + 0.12f, y1 = h - 0.04f;
    const float sl = std::min(0.06f, (y1 - y0) / float(slats) * 0.7f);
    for (int i = 0; i < slats; ++i) {
      // Spreads the slats so that the first starts at y0 and the last ends at y1: centres 0.60,
      // 0.74 and 0.88 with the defaults. A single slat goes to the top, as the formula would
      // divide by zero.
      float y = slats == 1 ? y1 - sl / 2 : y0 + (y1 - y0 - sl) * float(i) / float(slats - 1) + sl / 2;
      b.box({0, y, -lz}, {2 * lx - lw, sl, lw * 0.45f});
    }
  }
}

void buildBed(MeshBuilder& b, BuildParams& p) {
  const float w = p.number("width", 0.95f, 0.5f, 3.0f);
  const float L = p.number("length", 2.0f, 1.0f, 4.0f);
  const float fh = p.number("frameHeight", 0.35f, 0.1f, 1.5f);
  const float ft = p.number("frameThickness", 0.1f, 0.02f, 0.4f);
  const float mt = p.number("mattressThickness", 0.14f, 0.0f, 0.5f);
  const float hh = p.number("headHeight", 0.95f, 0.1f, 3.0f);
  const float footH = p.number("footHeight", 0.35f, 0.1f, 3.0f);
  const float tr = p.number("tubeRadius", 0.025f, 0.005f, 0.1f);
  const int bars = p.integer("headBars", 5, 0, 20);
  const bool pillow = p.flag("pillow", true);
  // The frame hangs down from fh, so a thicker one would go through the floor.
  if (p.ok() && ft > fh) p.fail("frameThickness", "is more than the frame's height (" + metres(fh) + ")");
  if (p.ok() && hh < fh) p.fail("headHeight", "must be at least the frame's height (" + metres(fh) + ")");
  if (p.ok() && footH < fh) p.fail("footHeight", "must be at least the frame's height (" + metres(fh) + ")");
  if (!p.ok()) return;

  const int seg = 10;
  // Tube centres lie one radius inside, so the posts' outer sides give exactly the width and
  // length asked for.
  const float px = w / 2 - tr, pz = L / 2 - tr;
  b.setSubMesh(0);
  // Posts with round caps, the box-section frame, and barred ends.
  for (float sx : {-1.0f, 1.0f}) {
    // The head end is at -z and the foot end at +z, each with its own post height.
    for (auto [z, top] : {std::pair{-pz, hh}, std::pair{pz, footH}}) {
      // The tube stops one radius short, and the sphere on its end brings the post to the exact
      // height.
      b.tube({sx * px, 0, z}, {sx * px, top - tr, z}, tr, tr, seg);
      b.ellipsoid({sx * px, top - tr, z}, Vec3(tr), seg);
    }
    b.box({sx * px, fh - ft / 2, 0}, {2 * tr, ft, 2 * pz});
  }
  for (float sz : {-1.0f, 1.0f}) b.box({0, fh - ft / 2, sz * pz}, {2 * px, ft, 2 * tr});
  auto barredEnd = [&](float z, float top) {
    // An end less than 0.12 m above the frame gets no rails or bars. With the defaults the foot is
    // level with the frame and stays open, while the head rises 0.6 m above it.
    if (top - fh < 0.12f) return;
    const float railY = top - 2.5f * tr, lowY = fh + 0.04f;
    b.tube({-px, railY, z}, {px, railY, z}, tr * 0.8f, tr * 0.8f, seg);
    for (int i = 0; i < bars; ++i) {
      // Dividing by bars + 1 leaves equal gaps and keeps the bars off the posts: five bars with
      // the defaults start at x = -0.3 in steps of 0.15.
      float x = -px + 2 * px * float(i + 1) / float(bars + 1);
      // Needs no caps, since the lower end stands on the frame and the upper one is inside the
      // thicker rail.
      b.tube({x, fh, z}, {x, railY, z}, tr * 0.45f, tr * 0.45f, 8, false);
    }
    b.tube({-px, lowY, z}, {px, lowY, z}, tr * 0.6f, tr * 0.6f, seg);
  };
  barredEnd(-pz, hh);
  barredEnd(pz, footH);
  // Springs under the mattress.
  b.box({0, fh - ft * 0.3f, 0}, {2 * px - 2 * tr, 0.01f, 2 * pz - 2 * tr});
  b.setSubMesh(1);
  // Rests on the frame's top; a thickness of 0 means no mattress.
  if (mt > 0) b.box({0, fh + mt / 2, 0}, {w - 0.05f, mt, 2 * pz - 2 * tr}, mt * 0.3f);
  // Lies on the mattress, or at the frame's height without one. Half its depth is 0.17, so the
  // 0.22 leaves 0.05 m between it and the head tube.
  if (pillow) b.box({0, fh + mt + 0.045f, -pz + tr + 0.22f}, {w * 0.6f, 0.09f, 0.34f}, 0.035f);
}

void buildShelf(MeshBuilder& b, BuildParams& p) {
  const float w = p.number("width", 1.2f, 0.2f, 5.0f);
  const float h = p.number("height", 2.0f, 0.2f, 5.0f);
  const float d = p.number("depth", 0.4f, 0.1f, 2.0f);
  const int boards = p.integer("boards", 4, 1, 20);
  const float bt = p.number("boardThickness", 0.03f, 0.005f, 0.2f);
  const float st = p.number("sideThickness", 0.04f, 0.005f, 0.2f);
  const float first = p.number("firstBoard", 0.1f, 0.0f, 5.0f);
  const bool back = p.flag("back", true);
  if (p.ok() && 2 * st >= w) p.fail("sideThickness", "leaves no room between the sides");
  // Keeps the lowest board above the floor and, as the top board is placed symmetrically, the
  // highest one below the top.
  if (p.ok() && (first < bt / 2 || first > h / 2))
    p.fail("firstBoard", "must be between half a board (" + metres(bt / 2) + ") and half the height (" + metres(h / 2) + ")");
  if (!p.ok()) return;

  // Boards and back panel share this width between the sides, 1.12 with the defaults.
  const float inner = w - 2 * st, backT = back ? 0.01f : 0.0f;
  for (float s : {-1.0f, 1.0f}) b.box({s * (w / 2 - st / 2), h / 2, 0}, {st, h, d});
  for (int k = 0; k < boards; ++k) {
    // Even steps between the lowest and the highest board: 0.1, 0.7, 1.3 and 1.9 with the
    // defaults. A single board stays at first, which avoids dividing by zero.
    float y = boards == 1 ? first : first + (h - 2 * first) * float(k) / float(boards - 1);
    // With a back panel the boards are shallower by its thickness and shifted forward by half of
    // it, so their fronts stay at d / 2 and their backs meet the panel.
    b.box({0, y, backT / 2}, {inner, bt, d - backT}, 0.003f);
  }
  if (back) b.box({0, h / 2, -d / 2 + backT / 2}, {inner, h, backT});
  // Closes the gap under the lowest board at the front, unless it is 2 cm or less; it is 0.085
  // high with the defaults.
  if (first - bt / 2 > 0.02f) b.box({0, (first - bt / 2) / 2, d / 2 - 0.01f}, {inner, first - bt / 2, 0.02f});
}

void buildLamp(MeshBuilder& b, BuildParams& p) {
  const float cord = p.number("cordLength", 0.6f, 0.0f, 5.0f);
  const float sr = p.number("shadeRadius", 0.16f, 0.0f, 1.0f);
  const float sh = p.number("shadeHeight", 0.12f, 0.01f, 1.0f);
  const float br = p.number("bulbRadius", 0.06f, 0.01f, 0.3f);
  const std::string parts = p.choice("parts", "all", {"all", "bulb", "fitting"});
  if (p.ok() && sr > 0 && sr < br * 1.2f) p.fail("shadeRadius", "must be 0 (none) or wider than the bulb (" + metres(br * 1.2f) + ")");
  if (!p.ok()) return;

  // Heights follow from the bulb's radius: 0.06 puts the glass neck's end at 0.069 and the
  // socket's top at 0.119.
  const float neckTop = br * 1.15f, socketTop = neckTop + 0.05f;
  if (parts != "bulb") {
    b.setSubMesh(0);
    // Starts 0.01 below the neck's end, so the glass reaches into the socket and no gap shows.
    b.tube({0, neckTop - 0.01f, 0}, {0, socketTop, 0}, br * 0.55f, br * 0.5f, 12);
    // Skipped when the cord would end inside the socket.
    if (cord > socketTop) b.tube({0, socketTop, 0}, {0, cord + 0.05f, 0}, 0.008f, 0.008f, 6);
    if (sr > 0) {
      const float th = 0.006f, yTop = neckTop + 0.02f, yBot = yTop - sh, rt = br * 0.6f;
      // The outline goes down the inside, around the lower rim, up the outside and back to its
      // first point, which gives the shade a real thickness with surfaces on both sides.
      b.lathe({{rt - th, yTop}, {sr - th, yBot}, {sr, yBot}, {rt, yTop + th}, {rt - th, yTop + th}, {rt - th, yTop}}, 20, false);
    }
  }
  if (parts != "fitting") {
    // The bulb takes slot 1 only when the fitting fills slot 0; alone it uses slot 0, so a mesh of
    // one part needs one material.
    b.setSubMesh(parts == "all" ? 1 : 0);
    std::vector<Vec2> glass;
    for (int i = 0; i <= 8; ++i) {  // the round bulb from its bottom to its shoulder
      // From -90 degrees on the axis to 45 degrees in eight equal steps. With the default radius
      // the last point lies at 0.042 out and 0.042 up.
      float a = -kPi / 2 + kPi * 0.75f * float(i) / 8.0f;
      glass.push_back({br * std::cos(a), br * std::sin(a)});
    }
    // The straight neck, narrower than the socket (0.42 against 0.55 of the bulb's radius), so it
    // fits inside.
    glass.push_back({br * 0.42f, br * 0.95f});
    glass.push_back({br * 0.42f, neckTop});
    b.lathe(glass, 16);
  }
}

void buildBars(MeshBuilder& b, BuildParams& p) {
  const float w = p.number("width", 2.0f, 0.2f, 10.0f);
  const float h = p.number("height", 3.0f, 0.2f, 10.0f);
  const int count = p.integer("count", 10, 1, 100);
  const float br = p.number("barRadius", 0.02f, 0.003f, 0.2f);
  const float rh = p.number("railHeight", 0.08f, 0.01f, 0.5f);
  const float rd = p.number("railDepth", 0.08f, 0.01f, 0.5f);
  const bool mid = p.flag("middleRail", true);
  // Distance of the outer bars from the ends, at most a quarter of the width so that a narrow row
  // keeps half its width for the bars: 0.05 for a width of 0.2.
  const float margin = std::min(0.1f, w / 4);
  // The spacing must be at least 2.5 radii, a little more than a bar's diameter. The defaults give
  // 1.8 / 9 = 0.2 against 0.05.
  if (p.ok() && count > 1 && (w - 2 * margin) / float(count - 1) < 2.5f * br)
    p.fail("count", "puts the bars closer than their thickness");
  if (p.ok() && 2 * rh + 0.1f > h) p.fail("railHeight", "leaves no room for the bars");
  if (!p.ok()) return;

  b.box({0, rh / 2, 0}, {w, rh, rd}, 0.004f);
  b.box({0, h - 0.1f, 0}, {w, rh, rd}, 0.004f);
  if (mid) b.box({0, h / 2, 0}, {w - 0.02f, 0.05f, br * 1.2f});
  for (int k = 0; k < count; ++k) {
    // A single bar stands in the middle, where the formula would divide by zero.
    float x = count == 1 ? 0.0f : -w / 2 + margin + (w - 2 * margin) * float(k) / float(count - 1);
    b.tube({x, 0.05f, 0}, {x, h - 0.05f, 0}, br, br, 8);
  }
}

void buildCrate(MeshBuilder& b, BuildParams& p) {
  const Vec3 size = p.vec3("size", Vec3(1.0f), 0.1f, 5.0f, true);
  const float bevel = p.number("bevel", 0.02f, 0.0f, 0.2f);
  const float bw = p.number("boardWidth", 0.1f, 0.01f, 1.0f);
  const float bt = p.number("boardThickness", 0.03f, 0.002f, 0.2f);
  const bool brace = p.flag("brace", true);
  const float smallest = std::min({size.x, size.y, size.z});
  // Two boards side by side must leave an opening between them, also on the shortest side.
  if (p.ok() && 2 * bw >= smallest) p.fail("boardWidth", "is too wide for a " + metres(smallest) + " side");
  if (p.ok() && 4 * bt >= smallest) p.fail("boardThickness", "is too thick for a " + metres(smallest) + " side");
  if (!p.ok()) return;

  const Vec3 h = size * 0.5f;
  // Shrunk by one board on each side, so the boards laid on it bring the crate to exactly the size
  // asked for.
  b.box(Vec3(0.0f), size - Vec3(2 * bt), bevel);
  // In the same order as the components of h, because i, j and k index both.
  const Vec3 e[3] = {kRight, kUp, kForward};
  const float edge = bt * 0.3f;
  // A frame of boards on each face. The z faces' boards reach the corners, the x faces'
  // stop at the z boards and the y faces' inside both, so no two boards share a surface.
  for (int i = 0; i < 3; ++i)
    for (float s : {-1.0f, 1.0f}) {
      // For the x faces j is y and k is z, for the y faces x and z, for the z faces y and x.
      int j = i == 1 ? 0 : 1, k = 3 - i - j;  // j: the face's first axis, k: its second
      // Half extents of the face's frame. For a 1 m crate with 0.03 boards the z faces get 0.5 by
      // 0.5, the x faces 0.5 in y by 0.47 in z, and the y faces 0.47 by 0.47.
      float hj = h[j] - (i == 0 && j == 2 ? bt : 0) - (i == 1 ? bt : 0);
      float hk = h[k] - (i == 0 && k == 2 ? bt : 0) - (i == 1 ? bt : 0);
      // The centre of a board whose outer side lies on the crate's surface: 0.485 from the middle
      // for that 1 m crate.
      Vec3 depth = e[i] * (s * (h[i] - bt / 2));
      for (float t : {-1.0f, 1.0f}) {
        // Boards along k at both ends of j, full length; boards along j between them.
        Vec3 c1 = depth + e[j] * (t * (hj - bw / 2));
        // The axes are unit vectors, so the scaled sum is a size with the thickness along i, the
        // width along j and the length along k.
        b.box(c1, e[i] * bt + e[j] * bw + e[k] * (2 * hk), edge);
        Vec3 c2 = depth + e[k] * (t * (hk - bw / 2));
        b.box(c2, e[i] * bt + e[k] * bw + e[j] * (2 * hj - 2 * bw), edge);
      }
      if (brace && i != 1) {
        float ij = hj - bw, ik = hk - bw;  // the open square inside the frame
        // Full diagonal of the opening and its slope. An opening with half sides of 0.4 gives a
        // length of 1.13 at 45 degrees; the brace's ends run into the frame boards.
        float len = 2 * std::sqrt(ij * ij + ik * ik), angle = std::atan2(ik, ij);
        // The brace is thinner than the frame and set deeper. Its outer side lies a quarter of a
        // board thickness below the frame's, so their surfaces do not coincide where they overlap.
        Mat4 m = glm::translate(Mat4(1.0f), e[i] * (s * (h[i] - bt * 0.6f))) *
                 glm::rotate(Mat4(1.0f), angle, e[i]);
        b.setTransform(m);
        b.box(Vec3(0.0f), e[i] * (bt * 0.7f) + e[j] * len + e[k] * bw, edge);
        // Put back at once, or the boards of the next face would be turned as well.
        b.setTransform(Mat4(1.0f));
      }
    }
}

void buildDoor(MeshBuilder& b, BuildParams& p) {
  const float w = p.number("width", 1.18f, 0.3f, 4.0f);
  const float h = p.number("height", 2.18f, 0.5f, 5.0f);
  const float t = p.number("thickness", 0.06f, 0.01f, 0.3f);
  const int panels = p.integer("panels", 2, 0, 6);
  const float hh = p.number("handleHeight", 0.99f, 0.1f, 5.0f);
  const float inset = p.number("handleInset", 0.08f, 0.03f, 2.0f);
  if (p.ok() && hh > h - 0.1f) p.fail("handleHeight", "must be at least 0.1 m below the top (" + metres(h - 0.1f) + ")");
  if (p.ok() && inset > w / 2) p.fail("handleInset", "puts the handle past the middle of the leaf");
  if (!p.ok()) return;

  b.setSubMesh(0);
  // Fixed widths for a normal leaf, shares of its size for a small one: the default 1.18 by 2.18
  // uses the fixed values, while a leaf 0.5 wide gets stiles of 0.1.
  const float stile = std::min(0.12f, w / 5), topRail = std::min(0.14f, h / 10), bottomRail = std::min(0.22f, h / 8);
  const float midRail = std::min(0.1f, h / 12), innerW = w - 2 * stile;
  for (float s : {-1.0f, 1.0f}) b.box({s * (w / 2 - stile / 2), 0, 0}, {stile, h, t});
  b.box({0, h / 2 - topRail / 2, 0}, {innerW, topRail, t});
  b.box({0, -h / 2 + bottomRail / 2, 0}, {innerW, bottomRail, t});
  // Panels thinner than the frame, their chamfered edges making the grooves around them.
  const float openH = h - topRail - bottomRail;
  // Zero panels still needs one filler for the opening; below it becomes a thinner sheet without a
  // bevel.
  const int n = std::max(panels, 1);
  // Height of one panel: (1.82 - 0.1) / 2 = 0.86 with the defaults. Even with six panels the rails
  // take at most about 64% of the leaf's height, so this stays positive.
  const float each = (openH - midRail * float(n - 1)) / float(n);
  for (int i = 0; i < n; ++i) {
    // The lower edge of panel i, counted up from the bottom rail: -0.87 and 0.09 with the
    // defaults.
    float y0 = -h / 2 + bottomRail + float(i) * (each + midRail);
    b.box({0, y0 + each / 2, 0}, {innerW, each, t * (panels > 0 ? 0.8f : 0.6f)}, panels > 0 ? std::min(0.02f, t * 0.3f) : 0.0f);
    if (i + 1 < n) b.box({0, y0 + each + midRail / 2, 0}, {innerW, midRail, t});
  }
  // Lever handles on both faces, pointing to the hinges; two hinges on the -x edge.
  b.setSubMesh(1);
  // handleHeight counts from the leaf's bottom but the origin is its centre, so 0.99 on a 2.18
  // leaf becomes y = -0.1.
  const float hx = w / 2 - inset, hy = -h / 2 + hh;
  for (float s : {-1.0f, 1.0f}) {
    float z = s * t / 2;
    // A flat plate on the face, a thin spindle through it and a lever from the spindle's end, each
    // pushed outwards by the sign of s.
    b.tube({hx, hy, z}, {hx, hy, z + s * 0.012f}, 0.03f, 0.028f, 14);
    b.tube({hx, hy, z}, {hx, hy, z + s * 0.055f}, 0.009f, 0.009f, 8);
    b.capsule({hx, hy, z + s * 0.055f}, {hx - 0.11f, hy - 0.005f, z + s * 0.06f}, 0.011f, 0.009f, 10);
  }
  // Centred on the leaf's edge, so half of each hinge stands out beyond it.
  for (float y : {h / 2 - 0.25f, -h / 2 + 0.25f}) b.tube({-w / 2, y - 0.05f, 0}, {-w / 2, y + 0.05f, 0}, 0.012f, 0.012f, 8);
}

}  // namespace platform::detail
