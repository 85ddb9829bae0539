/*
 * Builds rotations, angles, interpolation, smoothing and noise on top of GLM. Angles come in as
 * degrees, are turned into radians just before GLM or the standard library needs them, and go back
 * out as degrees. The rotation and direction helpers test for vectors of almost no length before
 * they divide, and return an identity, a zero or an unchanged value instead. No state is kept
 * between calls: smoothDamp stores its velocity in the caller's variable.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace platform {

Quat quatFromEuler(Vec3 d) {
  Quat qx = glm::angleAxis(d.x * kDeg2Rad, kRight);
  Quat qy = glm::angleAxis(d.y * kDeg2Rad, kUp);
  Quat qz = glm::angleAxis(d.z * kDeg2Rad, kForward);
  // The rightmost factor acts first, so this product is roll, then pitch, then yaw. eulerFromQuat
  // inverts exactly this order; change both together.
  return glm::normalize(qy * qx * qz);
}

// Maps any finite angle into [0, 360): -450 becomes -90 and then 270. Results within 1e-4 of 360
// fold to 0, so a tiny negative rounding error reads as 0 and not as almost a full turn.
static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f) a = 0.0f;
  return a;
}

Vec3 eulerFromQuat(Quat q) {
  // Inverse of R = Ry * Rx * Rz. From the rotation matrix m (column-major m[col][row]):
  // m[2][1] = -sin(x); m[2][0] = cos x sin y; m[2][2] = cos x cos y; m[0][1] = cos x sin z; m[1][1] = cos x cos z.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];
  // Rounding can push the value just past 1, where asin would return NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Beyond this limit, a pitch of about 89.2 degrees up or down, cos x is so small that the matrix
  // entries used for yaw and roll are mostly rounding noise.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into yaw.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return Vec3(wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg));
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return identityQuat();
  Vec3 f = forward / len;
  // With y up and z forward, up cross forward gives +x. Swapping the operands would mirror the
  // basis, and the matrix would no longer be a rotation.
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // forward parallel to up: pick any perpendicular right
    r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kForward, f);
    if (glm::length(r) < 1e-6f) r = kRight;
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat angleAxis(float degrees, Vec3 axis) {
  float l = glm::length(axis);
  if (l < 1e-6f) return identityQuat();
  return glm::angleAxis(degrees * kDeg2Rad, axis / l);
}

Quat fromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = normalizedOrZero(from), b = normalizedOrZero(to);
  // Both inputs may have any length; a zero one has no direction to turn from or to.
  if (a == Vec3(0) || b == Vec3(0)) return identityQuat();
  float d = glm::dot(a, b);
  if (d > 0.999999f) return identityQuat();
  // For opposite directions the cross product vanishes, so any axis perpendicular to `a` serves
  // for the half turn. kRight cross `a` is zero when `a` lies along x, hence the second choice.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 axis = glm::normalize(glm::cross(a, b));
  return glm::angleAxis(std::acos(std::clamp(d, -1.0f, 1.0f)), axis);
}

Quat normalizedOrIdentity(Quat q) {
  float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // The isfinite test also catches NaN, which the comparison alone would let through.
  if (l < 1e-8f || !std::isfinite(l)) return identityQuat();
  return Quat(q.w / l, q.x / l, q.y / l, q.z / l);
}

Quat slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

float angleBetween(Quat a, Quat b) {
  // atan2 of the relative rotation keeps precision for small angles, where acos of a dot
  // product near 1 does not.
  Quat r = glm::inverse(glm::normalize(a)) * glm::normalize(b);
  float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  // The vector part is the sine of half the angle and w its cosine, so a 90 degree turn gives
  // atan2(0.707, 0.707) = 45, doubled. The absolute value treats q and -q as the same rotation and
  // keeps the result at 180 or less.
  return 2.0f * std::atan2(v, std::abs(r.w)) * kRad2Deg;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = angleBetween(from, to);
  // Nearly equal rotations return the target exactly, which also avoids dividing by zero below.
  // Otherwise, with 90 degrees to go and a limit of 30, t is 1/3.
  if (angle < 1e-4f) return to;
  return slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float angleBetween(Vec3 a, Vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

float signedAngle(Vec3 a, Vec3 b, Vec3 axis) {
  float ang = angleBetween(a, b);
  float s = glm::dot(axis, glm::cross(a, b));
  // Opposite vectors have a zero cross product and therefore give +180.
  return s < 0 ? -ang : ang;
}

Vec3 moveTowards(Vec3 c, Vec3 t, float maxDelta) {
  Vec3 d = t - c;
  float l = glm::length(d);
  // Returning the target itself, not a computed point, lets callers test for arrival with an exact
  // comparison.
  if (l <= maxDelta || l < 1e-9f) return t;
  return c + d / l * maxDelta;
}

float moveTowards(float c, float t, float maxDelta) {
  if (std::abs(t - c) <= maxDelta) return t;
  return c + (t > c ? maxDelta : -maxDelta);
}

Vec3 normalizedOrZero(Vec3 v) {
  float l = glm::length(v);
  return l > 1e-8f ? v / l : Vec3(0);
}

Vec3 projectOnPlane(Vec3 v, Vec3 n) {
  float l2 = glm::dot(n, n);
  if (l2 < 1e-12f) return v;
  // Dividing by the squared length means the normal need not be a unit vector: (1, 2, 0) against
  // (0, 2, 0) leaves (1, 0, 0).
  return v - n * (glm::dot(v, n) / l2);
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
  t = clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  // Without a direction at one end there is nothing to rotate, so the blend is linear.
  if (la < 1e-8f || lb < 1e-8f) return a + (b - a) * t;
  Quat q = fromToRotation(a, b);
  Quat part = glm::slerp(identityQuat(), q, t);
  // Direction and length are blended separately: halfway from (2, 0, 0) to (0, 4, 0) points at 45
  // degrees with length 3.
  return part * (a / la) * (la + (lb - la) * t);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
// floor, unlike fmod, wraps negative values upwards: repeat(-30, 360) is 330. The clamp absorbs
// rounding at the ends and needs a length that is not negative.
float repeat(float t, float length) { return length == 0 ? 0 : std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  // A triangle wave: for t = 5 and length 3, repeat gives 5 of 6 and the result is 1, on the way
  // back down.
  return length - std::abs(t - length);
}
float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  // Critically damped spring (the classic game-programming approximation).
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A rational approximation of exp(-x), the decay over this step.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance to the target is what limits the speed; the target is then moved to
  // match the shortened distance.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step has reached or passed the target from above, or passed it from below. The
  // value then lands on the target with zero velocity instead of swinging back.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = dt > 0 ? (out - original) / dt : 0;
  }
  return out;
}

int roundHalfToEven(float v) { return static_cast<int>(std::nearbyint(v)); }  // default FE_TONEAREST

bool approximately(float a, float b) {
  // The tolerance is relative for large values, 1e-4 around 100, and never falls below 8e-6, so
  // values near zero can still match.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}
bool approximately(Color a, Color b) {
  return approximately(a.r, b.r) && approximately(a.g, b.g) && approximately(a.b, b.b) && approximately(a.a, b.a);
}

// Classic 2D gradient noise, remapped to [0, 1].
static float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
static float grad(int h, float x, float y) {
  switch (h & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
static int perm(int i) {
  static const int p[256] = {
      151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
      8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
      117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
      71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
      55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
      18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
      124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
      28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
      129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
      242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
      181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
      67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
  // The mask keeps the index inside the table for negative cells too, and makes the noise repeat
  // every 256 units along each axis.
  return p[i & 255];
}
float perlinNoise(float x, float y) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float xf = x - std::floor(x), yf = y - std::floor(y);
  // The fade curve has zero slope at 0 and 1, so neighbouring cells join without a visible crease.
  float u = fade(xf), v = fade(yf);
  int aa = perm(perm(xi) + yi), ab = perm(perm(xi) + yi + 1);
  int ba = perm(perm(xi + 1) + yi), bb = perm(perm(xi + 1) + yi + 1);
  float x1 = lerpUnclamped(grad(aa, xf, yf), grad(ba, xf - 1, yf), u);
  float x2 = lerpUnclamped(grad(ab, xf, yf - 1), grad(bb, xf - 1, yf - 1), u);
  float n = lerpUnclamped(x1, x2, v);  // about [-1, 1]
  // At whole-number coordinates every corner that counts contributes 0, so the result there is
  // exactly 0.5.
  return clamp01(n * 0.5f + 0.5f);
}

Vec3 rotateVector(Quat q, Vec3 v) { return q * v; }

}  // namespace platform
