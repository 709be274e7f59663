#pragma once
// The GLSL programs of the OpenGL device. The scene's two vertex stages (per-instance
// attributes, or uniforms for the one-draw-per-renderer path) feed one fragment stage, so both
// paths shade alike: sun and sky light, the sun's shadow map, patterns on scenery, the hit
// flash, and fog that fades into the sky behind.
namespace eng::glsl {

// The fragment stages of the scene and the sky go after these two pieces, which lead them:
// the version line, and the sky's colour along a direction (SkyColour) with its uniforms.
extern const char* const kVersion;
extern const char* const kSkyColour;

// Vertex attributes: position 0, normal 1; per instance: model matrix 2-5, normal matrix 6-8,
// colour 9, looks (pattern, flash) 10.
// The instanced path builds the vertex stage with kInstanced after the version line.
extern const char* const kInstanced;
extern const char* const kSceneVertex;
// Scenery's groups build the fragment stage with kPatterned after the version line; plain
// groups (characters, props, dust) build it without, and skip the pattern's cost per pixel.
extern const char* const kPatterned;
extern const char* const kSceneFragment;

// Depth only, from the sun.
extern const char* const kDepthInstancedVertex;
extern const char* const kDepthSingleVertex;
extern const char* const kDepthFragment;

// A full-screen triangle with the sky's gradient, drawn where no mesh is.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace eng::glsl
