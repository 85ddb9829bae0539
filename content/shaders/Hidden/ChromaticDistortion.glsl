// Colour fringes: red is pulled outwards and blue inwards along the line from _Center
// (viewport units), by _Amount at the screen's edge and by nothing at the centre.
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _Amount;
uniform vec4 _Center;
in vec2 vUv;
out vec4 outColor;
void main() {
  vec2 away = (vUv - _Center.xy) * 2.0;
  vec2 shift = away * _Amount;
  vec4 g = texture(_MainTex, vUv);
  float r = texture(_MainTex, vUv - shift).r;
  float b = texture(_MainTex, vUv + shift).b;
  outColor = vec4(r, g.g, b, g.a);
}
#endif
