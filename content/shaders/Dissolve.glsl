// A lit surface burning away. The pattern (_DissolveTex, red channel, through its own
// scale and offset) is compared with how much of the surface remains: all of it while
// _DissolvePower is 0.65 or more, none at -0.5, in a straight line between. Where the
// pattern lies above that share the surface is cut; a band of |_DissolveEmissionThickness|
// inside the cut edge glows in _DissolveEmissionColor (its alpha weighs the glow).
#include "Include/Surface.glsli"
#include "Include/Lighting.glsli"
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _DissolveTex;
uniform vec4 _DissolveTex_Transform;
uniform vec4 _Color;
uniform vec4 _DissolveEmissionColor;
uniform float _DissolveEmissionThickness;
uniform float _DissolvePower;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  float pattern = texture(_DissolveTex, vRawUv * _DissolveTex_Transform.xy + _DissolveTex_Transform.zw).r;
  float remaining = clamp((_DissolvePower + 0.5) / 1.15, 0.0, 1.0);
  if (remaining < 1.0 && pattern >= remaining) discard;
  vec3 lit = c.rgb * sceneLight(vWorld, normalize(vNormal));
  float band = max(abs(_DissolveEmissionThickness), 1e-4);
  float edge = remaining < 1.0 ? 1.0 - smoothstep(0.0, band, remaining - pattern) : 0.0;
  outColor = vec4(mix(lit, _DissolveEmissionColor.rgb, edge * _DissolveEmissionColor.a), c.a);
}
#endif
