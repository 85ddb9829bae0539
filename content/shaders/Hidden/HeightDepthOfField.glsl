// Depth of field by height. Each pixel's world height comes back from the scene's depth
// and the corner rays; what lies more than _ObjectFocusParameter.w above the focus height
// (.x) blurs as background, what lies as far below it as foreground, ramping by .y.
// Passes: 0 background mix into the work copy; 1 plain copy (visualize's last step);
// 2 the focus areas in colour (background red, foreground blue); 3 the focus quad (its
// values are rebuilt wherever they are needed, so it leaves the picture as it is);
// 4 foreground mix, spread by _ForegroundBlurExtrude; 5 copy back; 6 four-tap reduction.
#include "Include/FlatQuad.glsli"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _DepthTex;
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform mat4 _FrustumCornersWS;
uniform vec4 _CameraWS;
uniform vec4 _ObjectFocusParameter;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec2 _NearFar;
uniform int _Pass;
in vec2 vUv;
out vec4 outColor;

vec3 corner(int i) { return vec3(_FrustumCornersWS[0][i], _FrustumCornersWS[1][i], _FrustumCornersWS[2][i]); }

// Signed blur: > 0 background, < 0 foreground, 0 in focus.
float focusBlur(vec2 uv) {
  float depth = texture(_DepthTex, uv).r;
  float n = max(_NearFar.x, 1e-4), f = max(_NearFar.y, n + 1e-3);
  float eye = 2.0 * n * f / (f + n - (depth * 2.0 - 1.0) * (f - n));
  vec3 ray = mix(mix(corner(3), corner(2), uv.x), mix(corner(0), corner(1), uv.x), uv.y);
  float height = _CameraWS.y + ray.y * (eye / f);
  float off = height - _ObjectFocusParameter.x;
  float amount = clamp((abs(off) - _ObjectFocusParameter.w) * _ObjectFocusParameter.y, 0.0, 1.0);
  return off > 0.0 ? amount : -amount;
}

void main() {
  vec4 picture = texture(_MainTex, vUv);
  if (_Pass == 3) discard;
  if (_Pass == 0) {
    float b = max(focusBlur(vUv), 0.0);
    outColor = vec4(mix(picture.rgb, texture(_TapLowBackground, vUv).rgb, b), 1.0);
  } else if (_Pass == 2) {
    float b = focusBlur(vUv);
    outColor = vec4(picture.rgb * 0.3 + vec3(max(b, 0.0), 0.0, max(-b, 0.0)) * 0.7, 1.0);
  } else if (_Pass == 4) {
    float fg = clamp(max(-focusBlur(vUv), 0.0) * _ForegroundBlurExtrude, 0.0, 1.0);
    outColor = vec4(mix(picture.rgb, texture(_TapLowForeground, vUv).rgb, fg), 1.0);
  } else if (_Pass == 6) {
    vec2 d = _InvRenderTargetSize.xy;
    outColor = (texture(_MainTex, vUv + d) + texture(_MainTex, vUv - d) + texture(_MainTex, vUv + vec2(d.x, -d.y)) +
                texture(_MainTex, vUv + vec2(-d.x, d.y))) * 0.25;
  } else {
    outColor = picture;
  }
}
#endif
