/*
 * Holds the GLSL source of the scene, shadow depth and sky programs as strings that are joined
 * before compiling. The scene stages and the sky's fragment stage have no version line of their
 * own, while the depth stages and the sky's vertex stage are complete as they stand. The scene and
 * sky fragment stages both call SkyColour, so far ground fades into the same colour the sky shows
 * behind it. Uniform names, attribute locations and the in and out names between stages must agree
 * across the strings, because only compiling and linking them checks it.
 */
#include "platform/render/GlShaders.h"

namespace eng::glsl {

// GLSL wants the version directive before everything but blanks and comments, so this piece goes
// first and the defines follow it. The strings that open with their own version line must not get
// it a second time.
const char* const kVersion = "#version 330 core\n";

// The sky's colour seen along `dir` (unit, world): the camera's background colour a little
// above the horizon, paler toward the horizon (and below it, where fog meets the ground),
// deeper toward the zenith, with a glow round the sun.
const char* const kSkyColour = R"(
uniform vec3 uSkyBase;
uniform vec3 uLightDir;
uniform vec3 uSun;
vec3 SkyColour(vec3 dir) {
    float h = clamp(dir.y, -1.0, 1.0);
    // A dark background (night, a void) keeps its horizon dark.
    float light = dot(uSkyBase, vec3(0.3, 0.5, 0.2));
    vec3 horizon = mix(uSkyBase, vec3(0.94, 0.95, 0.96), 0.5 * smoothstep(0.05, 0.4, light));
    vec3 zenith = uSkyBase * vec3(0.50, 0.64, 0.90);
    vec3 c = mix(horizon, uSkyBase, smoothstep(0.0, 0.18, h));
    c = mix(c, zenith, smoothstep(0.12, 0.9, h));
    float s = max(dot(dir, -uLightDir), 0.0);
    return c + uSun * (0.5 * pow(s, 300.0) + 0.1 * pow(s, 12.0));
}
)";

// One vertex stage for both paths: with kInstanced before it, each instance's pose, colour and
// looks come in as attributes; without, as uniforms for one object.
const char* const kInstanced = "#define INSTANCED 1\n";

// A matrix attribute takes one location per column: iModel fills 2 to 5 and iNormal 6 to 8, which
// is why iColor sits at 9. The defines in the uniform build give both builds the same names, so
// main is shared and the two paths compute the same result. The normal matrix comes in ready made,
// and vNormal may have any length because the fragment stage normalises it.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
#ifdef INSTANCED
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec2 iLooks;
#else
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uColor;
uniform vec2 uLooks;
#define iModel uModel
#define iNormal uNormal
#define iColor uColor
#define iLooks uLooks
#endif
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec2 vLooks;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = iNormal * aNormal;
    vColor = iColor;
    vLooks = iLooks;
    gl_Position = uViewProj * world;
}
)";

// Must come before kSceneFragment, which tests the macro. In the wall pattern the height is
// doubled to count courses and each odd course moves half a block: at a height of 0.7 m, b.y is
// 1.4, so the point lies in course 1 and is shifted by 0.5.
const char* const kPatterned = "#define PATTERNED 1\n";

// Takes uLightDir and uSun from kSkyColour, so it does not compile without that piece in front.
// The order in main matters: light, then the hit flash, then fog, so a distant flash fades like
// the rest. Fog starts 12 m from the camera; at 62 m it is 1 - exp(-50 * 0.012), about 0.45.
// SunVisible returns 1 for faces turned from the sun, as their sun term is already zero. Its
// offset along the normal grows from one texel when facing is 1 to three texels when facing is
// 0.2.
const char* const kSceneFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec2 vLooks;  // x: 1 on scenery (its groups use the patterned build); y: the hit flash, 0..1
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform mat4 uShadowViewProj;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;  // metres per texel
uniform int uShadows;        // 0: no shadow map this frame
out vec4 fragColor;

#ifdef PATTERNED
float Hash(vec2 p) {
    vec3 q = fract(p.xyx * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}

// 1 on the lines where p is a whole number, `halfWidth` of p's units to each side. Lines that
// shrink under a pixel give way to their average cover, so far ground does not shimmer.
float Lines(vec2 p, vec2 halfWidth, vec2 pixel) {
    vec2 d = abs(fract(p + 0.5) - 0.5);
    vec2 on = 1.0 - smoothstep(halfWidth, halfWidth + pixel, d);
    on = mix(on, 2.0 * halfWidth, smoothstep(vec2(0.05), vec2(0.3), pixel));
    return max(on.x, on.y);
}

// Scenery reads as what it is from its world position alone: floors and tops get 2 m tiles over
// patches of lighter and darker ground, walls get courses of blocks 1 m long and 0.5 m high.
vec3 Pattern(vec3 albedo, vec3 n, vec3 pixel) {
    if (abs(n.y) > 0.6) {
        vec2 g = vWorld.xz;
        float tone = 0.72 + 0.34 * Noise(g * 0.25) + 0.14 * Noise(g * 1.7) + 0.08 * Noise(g * 6.0);
        float line = Lines(g * 0.5, vec2(0.01), pixel.xz * 0.5);
        return albedo * tone * (1.0 - 0.13 * line);
    }
    bool alongZ = abs(n.x) > abs(n.z);
    float u = alongZ ? vWorld.z : vWorld.x;
    vec2 b = vec2(u, vWorld.y * 2.0);
    b.x += 0.5 * mod(floor(b.y), 2.0);
    float block = 0.88 + 0.18 * Hash(floor(b));
    float grain = 0.94 + 0.1 * Noise(vec2(u, vWorld.y) * 5.0);
    float mortar = Lines(b, vec2(0.015, 0.03), vec2(alongZ ? pixel.z : pixel.x, pixel.y * 2.0));
    return albedo * block * grain * (1.0 - 0.35 * mortar);
}
#endif

// How much of the sun reaches this point: 0 in shadow, 1 lit, soft at the edges.
float SunVisible(vec3 n, float facing) {
    if (uShadows == 0 || facing <= 0.0) return 1.0;
    // Looked up a little off the surface along its normal, more where the light grazes it, so
    // a surface does not shadow itself.
    vec3 p = vWorld + n * uShadowTexel * (1.0 + 2.5 * (1.0 - facing));
    vec3 s = (uShadowViewProj * vec4(p, 1.0)).xyz * 0.5 + 0.5;
    vec2 edge = abs(s.xy - 0.5) * 2.0;
    float reach = max(edge.x, edge.y);
    if (reach >= 1.0 || s.z >= 1.0) return 1.0;
    // Four filtered taps, each comparing a 2 x 2 block: a soft edge about three texels wide.
    vec2 t = vec2(0.75 / float(textureSize(uShadowMap, 0).x));
    float lit = texture(uShadowMap, vec3(s.xy + vec2(-t.x, -t.y), s.z));
    lit += texture(uShadowMap, vec3(s.xy + vec2(t.x, -t.y), s.z));
    lit += texture(uShadowMap, vec3(s.xy + vec2(-t.x, t.y), s.z));
    lit += texture(uShadowMap, vec3(s.xy + vec2(t.x, t.y), s.z));
    // Shadows fade out toward the border of the map rather than stop at a line.
    return mix(lit * 0.25, 1.0, smoothstep(0.8, 1.0, reach));
}

void main() {
    vec3 n = normalize(vNormal);
#ifdef PATTERNED
    vec3 albedo = Pattern(vColor.rgb, n, fwidth(vWorld));
#else
    vec3 albedo = vColor.rgb;
#endif
    float facing = dot(n, -uLightDir);
    float sun = max(facing, 0.0) * SunVisible(n, facing);
    // The sky lights what faces up a little more than what faces down.
    vec3 ambient = uAmbient * (0.8 + 0.25 * n.y);
    vec3 c = albedo * (ambient + uSun * sun);
    c = mix(c, vec3(1.0, 0.97, 0.92), 0.8 * vLooks.y);
    vec3 toPoint = vWorld - uCameraPos;
    float d = length(toPoint);
    float fog = 1.0 - exp(-max(d - 12.0, 0.0) * 0.012);
    c = mix(c, SkyColour(toPoint / max(d, 1e-4)), fog);
    fragColor = vec4(c, vColor.a);
}
)";

// Keeps the locations kSceneVertex uses for the position and model matrix, so the same instance
// layout serves both; the other attributes are simply not read.
const char* const kDepthInstancedVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 iModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (iModel * vec4(aPos, 1.0));
}
)";

// Multiplies in the same order as the instanced stage, so either path puts a caster at the same
// depth.
const char* const kDepthSingleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

// The depth buffer is written without any colour output. Nothing is discarded, so a caster's alpha
// has no effect on its shadow.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// The triangle covers the screen at the far plane; each corner carries the near and far points of its ray, and
// their difference, divided per pixel, is that pixel's view direction.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec4 vNear;
out vec4 vFar;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNear = uInverseViewProj * vec4(p, -1.0, 1.0);
    vFar = uInverseViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Needs kVersion and kSkyColour in front. The near and far points have different w, so each is
// divided by its own before subtracting; normalising gives the unit direction SkyColour expects.
// The triangle's depth is exactly 1, the usual cleared value, so the depth test must accept equal
// depths for the sky to show.
const char* const kSkyFragment = R"(
in vec4 vNear;
in vec4 vFar;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    fragColor = vec4(SkyColour(dir), 1.0);
}
)";

}  // namespace eng::glsl
