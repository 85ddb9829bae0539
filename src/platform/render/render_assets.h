#pragma once
// The render asset kinds and the built-in assets every run has.
//
// Built in, our own family of shaders — "Surface/Lit", "Surface/Lit Fast", "Surface/Unlit",
// "Surface/Cutout" (cut at "_AlphaCut"), "Sprite/Additive" and "Sprite/Blended" (tinted by
// "_TintColor"), "Text/Glyphs" — and the two the game looks up by name,
// "Transparent/Diffuse" and "Self-Illumin/Diffuse" (glowing by "_GlowAmount"); the textures
// "white", "black", "gray" and "clear" (1 x 1); the meshes "Cube", "Sphere", "Capsule",
// "Cylinder", "Plane" and "Quad"; the material "Plain Surface" (new primitives get it); the
// font "Default" with its material "Text Ink".
//
// JSON descriptions (content/assets/<kind>/<name>.json or a scene's "assets" section):
//   shader:   {"properties": {"_Color": {"type": "color", "default": [1,1,1,1]},
//                             "_MainTex": "texture", "_Amount": {"type": "float", "default": 0.5}},
//              "passes": 6, "drawPass": "Blended", "lod": 200, "supported": true,
//              "tags": {"RenderType": "Opaque"}}
//              (property types: color, float, vector, matrix, texture; draw passes:
//              Background, Opaque (the default), Cutout, Blended, Overlay — see DrawPass)
//   material: {"shader": "Surface/Lit", "color": [r,g,b,a], "texture": "name",
//              "colors": {...}, "floats": {...}, "vectors": {...},
//              "textures": {"_MainTex": "name" or {"texture": "name", "offset": [u,v], "scale": [u,v]}},
//              "drawPass": "Overlay"}  (without "drawPass", the shader's)
//   texture:  {"width": 1, "height": 1, "color": [r,g,b,a], "filter": "Point", "wrap": "Clamp"}
//   cubemap:  {"size": 16, "color": [r,g,b,a]} or {"size": 16, "faces": [6 colours: +x -x +y -y +z -z]}
//   rendertexture: {"width": 256, "height": 256, "depth": 24, "format": "RGB565"}
//   mesh:     {"primitive": "Cube"}, {"builder": "table", ...} (mesh_builders.h) or {"vertices": [[x,y,z]...], "triangles": [...] or
//              "submeshes": [[...], [...]], "normals", "uv", "uv2", "colors", "tangents"}
//   font:     {"size": 16, "lineHeight": 1.2, "advance": 0.6, "material": "name"}
// Colours are 3 or 4 numbers. Texture references in materials find a "texture", then a
// "cubemap", then a "rendertexture" of that name.

namespace platform {

class Engine;

inline constexpr const char* kLitShader = "Surface/Lit";         // plain lit surfaces
inline constexpr const char* kTextShader = "Text/Glyphs";        // the default font's
inline constexpr const char* kPlainMaterial = "Plain Surface";   // white, kLitShader
inline constexpr const char* kTextInkMaterial = "Text Ink";      // kTextShader
inline constexpr const char* kAlphaCutProperty = "_AlphaCut";    // float: alpha below it is cut
inline constexpr const char* kGlowProperty = "_GlowAmount";      // float 0..1: light of its own

void registerRenderAssets(Engine& engine);

}  // namespace platform
