// Screen grain: each 64-pixel quad samples its own window of the grain texture and adds
// the grain, centred on grey, to the picture beneath it.
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform float _NoiseAmount;
in vec2 vUv;
out vec4 outColor;
void main() {
  vec2 screenUv = gl_FragCoord.xy / vec2(textureSize(_MainTex, 0));
  vec4 picture = texture(_MainTex, screenUv);
  vec3 grain = texture(_NoiseTex, vUv).rgb - 0.5;
  outColor = vec4(clamp(picture.rgb + grain * 2.0 * _NoiseAmount, 0.0, 1.0), picture.a);
}
#endif
