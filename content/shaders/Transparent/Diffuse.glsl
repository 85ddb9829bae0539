// A lit surface blended over what is behind by its alpha (decals, flashes, glass).
#include "Include/Surface.glsli"
#include "Include/Lighting.glsli"
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  outColor = vec4(c.rgb * sceneLight(vWorld, normalize(vNormal)), c.a);
}
#endif
