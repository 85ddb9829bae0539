// A shiny floor: the lit surface with the mirrored scene (_ReflectionTex, drawn by the floor
// reflection from the mirrored camera) laid over it. The mirror picture is looked up where
// the pixel lies on screen; it shows by _Reflectivity, more at grazing angles (a fresnel
// term of power _FresnelPower) and less far away (fading out towards _FadeDistance metres).
// Without a reflection picture the floor is drawn lit only.
#include "Include/Surface.glsli"
#include "Include/Lighting.glsli"
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _ReflectionTex;
uniform float _ReflectionTex_Present;
uniform vec4 _Color;
uniform float _Reflectivity;
uniform float _FresnelPower;
uniform float _FadeDistance;
uniform vec4 _ScreenArea;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  vec3 n = normalize(vNormal);
  vec3 lit = c.rgb * sceneLight(vWorld, n);
  if (_ReflectionTex_Present < 0.5) {
    outColor = vec4(lit, c.a);
    return;
  }
  vec2 screen = (gl_FragCoord.xy - _ScreenArea.xy) / _ScreenArea.zw;
  vec3 mirrored = texture(_ReflectionTex, screen).rgb;
  vec3 toEye = _Eye - vWorld;
  float facing = max(dot(n, normalize(toEye)), 0.0);
  float fresnel = 0.25 + 0.75 * pow(1.0 - facing, max(_FresnelPower, 0.0));
  float fade = _FadeDistance > 0.0 ? clamp(1.0 - length(toEye) / _FadeDistance, 0.0, 1.0) : 1.0;
  float amount = clamp(_Reflectivity * fresnel * fade, 0.0, 1.0);
  outColor = vec4(mix(lit, mirrored, amount), c.a);
}
#endif
