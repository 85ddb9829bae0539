// Height fog over the camera's area: each pixel's world position is rebuilt from the
// scene's depth and the corner rays (_FrustumCornersWS, rows top-left, top-right,
// bottom-right, bottom-left, each reaching the far plane), and fogged below _Y.
#ifdef FRAGMENT
uniform sampler2D _DepthTex;
uniform mat4 _FrustumCornersWS;
uniform vec4 _CameraWS;
uniform float _Y;
uniform vec4 _FogColor;
uniform vec2 _NearFar;
uniform vec4 _ScreenArea;
in vec2 vUv;
out vec4 outColor;

vec3 corner(int i) { return vec3(_FrustumCornersWS[0][i], _FrustumCornersWS[1][i], _FrustumCornersWS[2][i]); }

void main() {
  vec2 uv = (gl_FragCoord.xy - _ScreenArea.xy) / _ScreenArea.zw;
  float depth = texelFetch(_DepthTex, ivec2(gl_FragCoord.xy), 0).r;
  float n = _NearFar.x, f = _NearFar.y;
  float eye = 2.0 * n * f / (f + n - (depth * 2.0 - 1.0) * (f - n));
  vec3 ray = mix(mix(corner(3), corner(2), uv.x), mix(corner(0), corner(1), uv.x), uv.y);
  vec3 world = _CameraWS.xyz + ray * (eye / f);
  float below = clamp((_Y - world.y) * 0.5, 0.0, 1.0);
  float far = clamp(eye * 0.05, 0.0, 1.0);
  outColor = vec4(_FogColor.rgb, _FogColor.a * below * (0.35 + 0.65 * far));
}
#endif
