// The depth of field's blurs. Passes 0 (background) and 1 (foreground, a wider reach) blur
// along "offsets" (texture units); 2 merges the low and medium taps into one image.
#include "Include/FlatQuad.glsli"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
uniform int _Pass;
in vec2 vUv;
out vec4 outColor;

vec4 blur(vec2 step) {
  vec4 c = texture(_MainTex, vUv) * 0.28;
  c += (texture(_MainTex, vUv + step) + texture(_MainTex, vUv - step)) * 0.22;
  c += (texture(_MainTex, vUv + step * 2.0) + texture(_MainTex, vUv - step * 2.0)) * 0.1;
  c += (texture(_MainTex, vUv + step * 3.0) + texture(_MainTex, vUv - step * 3.0)) * 0.04;
  return c;
}

void main() {
  if (_Pass == 2) outColor = vec4(mix(texture(_TapMedium, vUv).rgb, texture(_TapLow, vUv).rgb, 0.6), 1.0);
  else if (_Pass == 1) outColor = blur(offsets.xy * 1.5);
  else outColor = blur(offsets.xy);
}
#endif
