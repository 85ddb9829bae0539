// Alpha-blended sprites (rain, smoke), drawn far to near over what is behind; depth-tested,
// never written.
#include "Include/Sprite.glsli"
#ifdef FRAGMENT
void main() { outColor = spriteColor(); }
#endif
