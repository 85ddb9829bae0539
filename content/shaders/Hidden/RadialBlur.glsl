// A zoom blur: each pixel averages the picture along its line towards _Center (viewport
// units), over _Strength of the distance to it; 0 leaves the picture as it is.
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _Strength;
uniform vec4 _Center;
in vec2 vUv;
out vec4 outColor;
void main() {
  vec2 toCenter = (_Center.xy - vUv) * clamp(_Strength, 0.0, 1.0);
  vec4 sum = vec4(0.0);
  const int kTaps = 12;
  for (int i = 0; i < kTaps; ++i) sum += texture(_MainTex, vUv + toCenter * (float(i) / float(kTaps)));
  outColor = sum / float(kTaps);
}
#endif
