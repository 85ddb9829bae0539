// Lit surfaces, one text for "Surface/Lit" and, built with FAST defined, "Surface/Lit Fast"
// (no relief, no shine). Every lit mesh of a scene is drawn through it.
//
// Texture coordinates come from the mesh, or, with uBoxDensity > 0, from the object's own
// position in metres (its scale applied) on the two axes each face spans, so a box scaled
// into a wall repeats its texture instead of stretching it. The normal map bends the normal
// in the frame the texture coordinates make on screen (no tangents needed). The light is the
// scene's, as every lit program has it (Include/Lighting.glsli).
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform float uBoxDensity;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec2 uv = aUv;
  if (uBoxDensity > 0.0) {
    vec3 p = aPosition * vec3(length(uModel[0].xyz), length(uModel[1].xyz), length(uModel[2].xyz));
    vec3 n = abs(aNormal);
    if (n.x >= n.y && n.x >= n.z) uv = p.zy;
    else if (n.y >= n.z) uv = p.xz;
    else uv = p.xy;
    uv *= uBoxDensity;
  }
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = uv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
#endif

#ifdef FRAGMENT
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
uniform sampler2D uTexture;
uniform sampler2D uNormalMap;
uniform float uRelief;  // 0: no normal map
uniform vec4 uColor;
uniform float uCutoff;
uniform float uEmission;
uniform float uGloss;
#include "Include/Lighting.glsli"

#ifndef FAST
// The normal map's normal in the world, in the frame the texture coordinates span here.
vec3 relief(vec3 n) {
  vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
  vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
  vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
  vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
  float len = max(dot(t, t), dot(b, b));
  if (len < 1e-24) return n;
  float s = inversesqrt(len);
  vec3 m = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
  m.xy *= uRelief;
  return normalize(mat3(t * s, b * s, n) * m);
}
#endif

void main() {
  vec4 c = texture(uTexture, vUv) * uColor * vColor;
  if (c.a < uCutoff) discard;
  vec3 n = normalize(vNormal);
#ifndef FAST
  if (uRelief > 0.0) n = relief(n);
#endif
#ifdef FAST
  const float gloss = 0.0;
#else
  float gloss = uGloss;
#endif
  vec3 shine;
  vec3 diffuse = sceneLights(vWorld, n, gloss, shine);
  vec3 lit = c.rgb * mix(diffuse, vec3(1.0), uEmission) + shine * (1.0 - uEmission);
  lit = intoDarkness(lit, vWorld, uEmission);
  outColor = vec4(lit, c.a);
}
#endif
