#pragma once
// The render asset kinds and the built-in assets every run has.
//
// Built in: the shaders "Diffuse", "VertexLit", "Transparent/Diffuse",
// "Transparent/Cutout/Diffuse", "Self-Illumin/Diffuse", "Unlit/Texture",
// "Particles/Additive", "Particles/Alpha Blended" and "GUI/Text Shader"; the textures
// "white", "black", "gray" and "clear" (1 x 1); the meshes "Cube", "Sphere", "Capsule",
// "Cylinder", "Plane" and "Quad"; the material "Default-Diffuse"; the font "Default".
//
// JSON descriptions (content/assets/<kind>/<name>.json or a scene's "assets" section):
//   shader:   {"properties": {"_Color": {"type": "color", "default": [1,1,1,1]},
//                             "_MainTex": "texture", "_Amount": {"type": "float", "default": 0.5}},
//              "passes": 6, "queue": 3000, "lod": 200, "supported": true,
//              "tags": {"RenderType": "Opaque"}}
//              (property types: color, float, vector, matrix, texture)
//   material: {"shader": "Diffuse", "color": [r,g,b,a], "texture": "name",
//              "colors": {...}, "floats": {...}, "vectors": {...},
//              "textures": {"_MainTex": "name" or {"texture": "name", "offset": [u,v], "scale": [u,v]}},
//              "renderQueue": 3000}
//   texture:  {"width": 1, "height": 1, "color": [r,g,b,a], "filter": "Point", "wrap": "Clamp"}
//   cubemap:  {"size": 16, "color": [r,g,b,a]} or {"size": 16, "faces": [6 colours: +x -x +y -y +z -z]}
//   rendertexture: {"width": 256, "height": 256, "depth": 24, "format": "RGB565"}
//   mesh:     {"primitive": "Cube"} or {"vertices": [[x,y,z]...], "triangles": [...] or
//              "submeshes": [[...], [...]], "normals", "uv", "uv2", "colors", "tangents"}
//   font:     {"size": 16, "lineHeight": 1.2, "advance": 0.6, "material": "name"}
// Colours are 3 or 4 numbers. Texture references in materials find a "texture", then a
// "cubemap", then a "rendertexture" of that name.

namespace platform {

class Engine;

void registerRenderAssets(Engine& engine);

}  // namespace platform
