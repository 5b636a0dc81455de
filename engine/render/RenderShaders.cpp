/*
 * Supplies the shader text that RenderSystem compiles into its lit and quad programs. Attribute
 * locations here must agree with the Attribute enum, and uniform names with the strings
 * RenderSystem looks up. Within a program, each fragment input must match a vertex output in name,
 * type and flat qualifier. Each text opens with its #version line straight after the bracket,
 * because GLSL ES 3.00 accepts nothing before it.
 */
#include "engine/render/RenderShaders.h"

namespace engine::shaders {

// The four iModel vectors are the columns of one instance's matrix. View depth grows forwards, so
// with fog from 10 to 50 a corner at depth 20 gets (50 - 20) / 40 = 0.75, three quarters clear.
// Smoothness 0, 0.5 and 1 become the exponents 2, 64 and 2048.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iSecondColor;
layout(location = 10) in vec4 iParams;

uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uFog;         // start, end, on (1) or off (0)

out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out float vFog;            // 1 clear .. 0 all fog, before clamping
flat out vec4 vColor;
flat out vec4 vEmission;
flat out vec4 vSecondColor;
flat out vec4 vParams;     // pattern, pattern scale, specular, shininess

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals go through the inverse transpose; for scale-then-rotate that is
    // the model's 3x3 with each axis divided by its squared length.
    vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-12)));
    vWorld = world.xyz;
    vLocal = aPosition;
    // The fog's ramp is straight along the view depth, so it is worked out
    // per corner and only clamped per pixel; so is the flat shininess.
    vFog = (uFog.y - (uView * world).z) / max(uFog.y - uFog.x, 1e-4);
    vColor = iColor;
    vEmission = iEmission;
    vSecondColor = iSecondColor;
    vParams = vec4(iParams.xyz, exp2(1.0 + 10.0 * iParams.w));
    gl_Position = uViewProj * world;
}
)";

// Patterns follow the mesh's own coordinates, so they move and stretch with it. With pattern 1 and
// scale 4, local y 0.25 gives x = 1 and the second colour, while 0.125 gives 0.5 and the first.
// The checker's 1e-3 keeps faces lying exactly on a cell border from flickering between cells. The
// step drops highlights where the light does not reach.
const char* const kLitFragment = R"(#version 300 es
precision highp float;

in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in float vFog;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in vec4 vSecondColor;
flat in vec4 vParams;

uniform vec3 uToLight;     // unit vector towards the light
uniform vec3 uLightColor;  // colour times intensity; black without a light
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;         // start, end, on (1) or off (0)

out vec4 fragColor;

// 0..1 across a band edge, softened over about a pixel so stripes do not crawl.
float Band(float x) {
    float tri = abs(fract(x) - 0.5) * 2.0;
    float w = max(fwidth(x) * 2.0, 1e-4);
    return smoothstep(0.5 - w, 0.5 + w, tri);
}

vec3 Albedo() {
    int pattern = int(vParams.x + 0.5);
    float k = vParams.y;
    float t = 0.0;
    if (pattern == 1) {
        t = Band(vLocal.y * k);
    } else if (pattern == 2) {
        vec3 c = floor(vLocal * k + 1e-3);
        t = mod(c.x + c.y + c.z, 2.0);
    } else if (pattern == 3) {
        t = clamp(vLocal.y + 0.5, 0.0, 1.0);
    }
    return mix(vColor.rgb, vSecondColor.rgb, t);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = Albedo();
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 color = albedo * (uAmbient + uLightColor * ndl);
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 h = normalize(uToLight + toEye);
    float specular = vParams.z * pow(max(dot(n, h), 0.0), vParams.w) * step(0.0, ndl - 1e-4);
    color += uLightColor * specular + vEmission.rgb;
    if (uFog.z > 0.5) color = mix(uFogColor, color, clamp(vFog, 0.0, 1.0));
    fragColor = vec4(color, vColor.a);
}
)";

// Corners arrive already in world space, so there is no model matrix. Location 3 is the colour
// here but a matrix column in the lit program; separate vertex arrays keep the two apart.
const char* const kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uFog;

out vec2 vUv;
out vec4 vColor;
out float vFog;

void main() {
    vUv = aUv;
    vColor = aColor;
    vFog = (uFog.y - (uView * vec4(aPosition, 1.0)).z) / max(uFog.y - uFog.x, 1e-4);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Texels with almost no alpha are dropped before blending. Fog tints only the colour, so a fogged
// particle keeps its soft edge.
const char* const kQuadFragment = R"(#version 300 es
precision highp float;

in vec2 vUv;
in vec4 vColor;
in float vFog;

uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec3 uFog;

out vec4 fragColor;

void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (c.a < 0.004) discard;
    if (uFog.z > 0.5) c.rgb = mix(uFogColor, c.rgb, clamp(vFog, 0.0, 1.0));
    fragColor = c;
}
)";

}  // namespace engine::shaders
