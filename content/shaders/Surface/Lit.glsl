// Lit surfaces, one text for "Surface/Lit" and, built with FAST defined, "Surface/Lit Fast"
// (no relief, no shine). Every lit mesh of a scene is drawn through it.
//
// Texture coordinates come from the mesh, or, with uBoxDensity > 0, from the object's own
// position in metres (its scale applied) on the two axes each face spans, so a box scaled
// into a wall repeats its texture instead of stretching it. The normal map bends the normal
// in the frame the texture coordinates make on screen (no tangents needed). Lights: up to 8;
// position.w is the kind (0 directional, 1 point, 2 spot), direction.w the cosine of a spot's
// half angle, color.a the range. Far surfaces sink into uDarkColor over uDarkness metres.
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
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec4 uLightDirection[8];
uniform vec4 uLightColor[8];
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform float uDarkness;
uniform vec3 uDarkColor;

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
  vec3 toEye = uEye - vWorld;
  float eyeDistance = length(toEye);
  vec3 v = toEye / max(eyeDistance, 1e-4);
  vec3 diffuse;
  vec3 shine = vec3(0.0);
  if (uLightCount == 0) {
    // A scene without lights is seen by a soft light from the eye, so shapes still read.
    diffuse = vec3(0.45 + 0.55 * max(dot(n, v), 0.0));
  } else {
    diffuse = uAmbient;
    for (int i = 0; i < 8; ++i) {
      if (i >= uLightCount) break;
      vec3 l;
      float att = 1.0;
      int kind = int(uLightPosition[i].w + 0.5);
      if (kind == 0) {
        l = -uLightDirection[i].xyz;
      } else {
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist = length(d);
        l = d / max(dist, 1e-4);
        // Falls off with distance and reaches exactly nothing at the light's range.
        float x = dist / max(uLightColor[i].a, 1e-3);
        float edge = clamp(1.0 - x * x * x * x, 0.0, 1.0);
        att = edge * edge / (1.0 + 25.0 * x * x);
        if (kind == 2) {
          // A soft rim, and a brighter middle where the reflector gathers the light.
          float cosOuter = uLightDirection[i].w;
          float half_ = acos(clamp(cosOuter, -1.0, 1.0));
          float along = dot(-l, uLightDirection[i].xyz);
          float cone = smoothstep(cosOuter, cos(half_ * 0.4), along);
          float core = smoothstep(cosOuter, 1.0, along);
          att *= cone * (0.6 + 0.6 * core);
        }
      }
      float lambert = max(dot(n, l), 0.0);
      diffuse += uLightColor[i].rgb * att * lambert;
#ifndef FAST
      if (uGloss > 0.0 && lambert > 0.0) {
        vec3 h = normalize(l + v);
        shine += uLightColor[i].rgb * att * pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss;
      }
#endif
    }
  }
  vec3 lit = c.rgb * mix(diffuse, vec3(1.0), uEmission) + shine * (1.0 - uEmission);
  if (uDarkness > 0.0 && uLightCount > 0) {
    float r = eyeDistance / uDarkness;
    float keep = mix(exp2(-3.0 * r * r), 1.0, uEmission);
    lit = mix(uDarkColor, lit, keep);
  }
  outColor = vec4(lit, c.a);
}
#endif
