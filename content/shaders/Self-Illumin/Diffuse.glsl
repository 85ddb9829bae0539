// A surface that glows with its own colour: where the illumination picture (_GlowMask,
// red channel) is bright, or everywhere when there is none, the lights do not matter; the
// rest is lit as a plain surface. _GlowAmount adds light of its own on top of the mask.
#include "Include/Surface.glsli"
#include "Include/Lighting.glsli"
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GlowMask;
uniform float _GlowMask_Present;
uniform vec4 _Color;
uniform float _GlowAmount;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  float glow = _GlowMask_Present > 0.5 ? texture(_GlowMask, vUv).r : 1.0;
  glow = clamp(max(glow, _GlowAmount), 0.0, 1.0);
  vec3 light = sceneLight(vWorld, normalize(vNormal));
  outColor = vec4(c.rgb * mix(light, vec3(1.0), glow), c.a);
}
#endif
