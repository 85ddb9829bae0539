// Additive sprites (sparks, splashes, glows): light added to what is behind, weighted by
// the sprite's alpha; depth-tested, never written.
#include "Include/Sprite.glsli"
#ifdef FRAGMENT
void main() {
  vec4 c = spriteColor();
  outColor = vec4(c.rgb * c.a, c.a);
}
#endif
