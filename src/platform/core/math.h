#pragma once
// Vector, quaternion and matrix types and the helpers GLM lacks.
// World: left-handed, x right, y up, z forward. Angles in degrees at every API surface.
// Euler angles are applied roll (z), then pitch (x), then yaw (y): q = yaw * pitch * roll.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a; values above 1 are allowed and clamped on display

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

inline Quat identityQuat() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), applied z, x, y.
Quat quatFromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 eulerFromQuat(Quat q);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
Quat angleAxis(float degrees, Vec3 axis);
// Rotation that turns direction `from` onto direction `to`.
Quat fromToRotation(Vec3 from, Vec3 to);
// Normalises, and falls back to identity for a zero quaternion.
Quat normalizedOrIdentity(Quat q);
Quat slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
float angleBetween(Quat a, Quat b);   // degrees, [0, 180]

float angleBetween(Vec3 a, Vec3 b);   // degrees, [0, 180]
// Signed angle from a to b about `axis`, degrees in (-180, 180].
float signedAngle(Vec3 a, Vec3 b, Vec3 axis);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);
Vec3 normalizedOrZero(Vec3 v);
Vec3 projectOnPlane(Vec3 v, Vec3 normal);
Vec3 slerp(Vec3 a, Vec3 b, float t);

float clamp01(float v);
float lerp(float a, float b, float t);         // t clamped
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);  // clamped to [0, 1]; 0 when a == b
float repeat(float t, float length);
float pingPong(float t, float length);
float deltaAngle(float current, float target);  // shortest difference, degrees in (-180, 180]
float lerpAngle(float a, float b, float t);
float sign(float v);  // +1 for 0 and positive values, -1 for negative
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
int roundHalfToEven(float v);
bool approximately(float a, float b);
bool approximately(Color a, Color b);
float perlinNoise(float x, float y);  // in [0, 1]

Vec3 rotateVector(Quat q, Vec3 v);

}  // namespace platform
