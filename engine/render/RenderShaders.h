#pragma once
// GLSL ES 3.00 sources of the scene's two programs: lit meshes (instanced)
// and textured quads (sprites and particles).

namespace engine::shaders {

// Vertex attributes shared by the render system and the sources.
enum Attribute : unsigned {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kModel0 = 3,  // four columns: 3..6
    kColor = 7,
    kEmission = 8,
    kSecondColor = 9,
    kParams = 10,  // pattern, pattern scale, specular, smoothness
    kQuadColor = 3,
};

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace engine::shaders
