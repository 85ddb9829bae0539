// Quarter-size bloom. Passes: 1 down-sample above the threshold (_Parameter.w) washed with
// _ColorMix by _Parameter.x; 5 the same tinted red (a hit); 2 and 3 blur across and up;
// 0 adds the bloom (_Bloom) to the picture; 4 screens it over, softer on bright parts.
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _ColorMix;
uniform vec4 _Parameter;
uniform int _Pass;
in vec2 vUv;
out vec4 outColor;

vec4 downSample() {
  vec2 d = _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, vUv + vec2(d.x, d.y)) + texture(_MainTex, vUv + vec2(-d.x, d.y)) +
           texture(_MainTex, vUv + vec2(d.x, -d.y)) + texture(_MainTex, vUv + vec2(-d.x, -d.y));
  c *= 0.25;
  vec4 bright = max(c - vec4(_Parameter.w), vec4(0.0));
  float luma = dot(bright.rgb, vec3(0.3, 0.59, 0.11));
  return mix(bright, _ColorMix * luma, _Parameter.x);
}

vec4 blur(vec2 step) {
  vec4 c = texture(_MainTex, vUv) * 0.4026;
  c += (texture(_MainTex, vUv + step) + texture(_MainTex, vUv - step)) * 0.2442;
  c += (texture(_MainTex, vUv + step * 2.0) + texture(_MainTex, vUv - step * 2.0)) * 0.0545;
  return c;
}

void main() {
  vec4 picture = texture(_MainTex, vUv);
  if (_Pass == 1) outColor = downSample();
  else if (_Pass == 5) outColor = downSample() * vec4(1.0, 0.25, 0.2, 1.0) + vec4(0.25, 0.0, 0.0, 0.0);
  else if (_Pass == 2) outColor = blur(vec2(_MainTex_TexelSize.x * 1.5, 0.0));
  else if (_Pass == 3) outColor = blur(vec2(0.0, _MainTex_TexelSize.y * 1.5));
  else if (_Pass == 4) {
    vec3 b = texture(_Bloom, vUv).rgb;
    outColor = vec4(1.0 - (1.0 - picture.rgb) * (1.0 - b), picture.a);
  } else {
    outColor = vec4(min(picture.rgb + texture(_Bloom, vUv).rgb, vec3(1.0)), picture.a);
  }
}
#endif
