/*
 * Holds the GLSL sources of the renderer's passes as strings and turns a vertex and fragment pair
 * into a linked GL program. The passes feed one another through textures: the shadow pair leaves
 * depth that the lit shader compares against, and the bright pass picks out highlights for the
 * blur to spread and the composite pass to add back. BuildProgram compiles both stages through
 * Compile, which puts the caller's defines into the source, so one text can yield many variants;
 * LitDefines writes those lines for the lit pair. Attribute locations are written into the sources
 * and must agree with the slot enums in the header. Building needs a current GL context.
 */
#include "engine/render/RenderShaders.h"

#include <string>
#include <vector>

namespace zem::render_detail {

// The lit program comes in variants (see LitVariant): what a draw does not use is compiled
// out, because a software rasteriser runs every instruction of a shader for every covered
// pixel, whatever a uniform says, and the twelve shadow taps or the fog maths would cost even
// where they change nothing. LIT, SHADOWS, FOG and TEXTURE are defined as the draw needs.
const char* const kLitVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
uniform float uVertexColors;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
#ifdef TEXTURE
out vec2 vUV;
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec4 vShadow;
#endif
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec4 w = M * vec4(aPos, 1.0);
    // Cofactor matrix: the inverse transpose up to scale, also for non-uniform scale.
    vec3 c0 = M[0].xyz, c1 = M[1].xyz, c2 = M[2].xyz;
    mat3 cof = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float det = dot(c0, cross(c1, c2));
    vec3 n = cof * aNormal * (det < 0.0 ? -1.0 : 1.0);
    float len = length(n);
    n = len > 1e-8 ? n / len : vec3(0.0, 1.0, 0.0);
    vWorld = w.xyz;
    vNormal = n;
    vColor = mix(vec4(1.0), aColor, uVertexColors) * iColor;
    vEmission = iEmission.rgb;
#ifdef TEXTURE
    vUV = aUV;
#endif
#ifdef SHADOWS
    vShadow = uShadowMatrix * vec4(w.xyz + n * uShadowNormalOffset, 1.0);
#endif
    gl_Position = uViewProj * w;
}
)";

// The wrap lets light reach a little past the terminator: at ndl = 0 the diffuse term is 0.15 /
// 1.15, about 0.13, and it reaches 0 at ndl = -0.15. The shadow map is read only where ndl > 0,
// which saves the taps on faces turned away, and a point outside the map counts as lit. The
// ambient term follows n.y: with uHemisphere 0.25 a face looking up gets 1.25 times uAmbient and
// one looking down 0.75. Emission is added after lighting but before fog, so distance hides
// glowing surfaces too.
const char* const kLitFS = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
out vec4 fragColor;
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;  // colour x intensity
uniform vec3 uAmbient;
uniform float uHemisphere;
uniform vec3 uCameraPos;
uniform float uDoubleSided;
#ifdef TEXTURE
in vec2 vUV;
uniform sampler2D uMainTex;
#endif
#ifdef SHADOWS
in vec4 vShadow;
uniform float uShadowStrength;
uniform float uShadowSoftness;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;

// Four taps of the hardware-filtered comparison (each one already blends a 2x2 texel
// footprint) on a rotated grid: a soft edge for a quarter of the twelve-tap cost.
const vec2 kTaps[4] = vec2[](vec2(-0.25, -0.75), vec2(0.75, -0.25), vec2(0.25, 0.75),
                             vec2(-0.75, 0.25));

float ShadowFactor() {
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int i = 0; i < 4; ++i)
        sum += texture(uShadowMap, vec3(p.xy + kTaps[i] * uShadowTexel * uShadowSoftness, p.z));
    return sum * 0.25;
}
#endif
#ifdef FOG
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // exponential: density in x; linear: f = d * y + z

vec3 ApplyFog(vec3 rgb, float d) {
#if defined(FOG_EXP2)
    float e = uFogParams.x * d;
    float f = exp(-e * e);
#elif defined(FOG_EXP)
    float f = exp(-uFogParams.x * d);
#else
    float f = clamp(d * uFogParams.y + uFogParams.z, 0.0, 1.0);
#endif
    return mix(uFogColor, rgb, f);
}
#endif

void main() {
    vec4 base = vColor;
#ifdef TEXTURE
    base *= texture(uMainTex, vUV);
#endif
    vec3 rgb = base.rgb;
    // The way to the eye serves the highlight and the fog: one inverse square root for both.
    vec3 toEye = uCameraPos - vWorld;
    float eyeDistanceSq = max(dot(toEye, toEye), 1e-12);
    float invEyeDistance = inversesqrt(eyeDistanceSq);
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (uDoubleSided > 0.5 && !gl_FrontFacing) n = -n;
    float ndl = dot(n, uLightDir);
    // Slightly wrapped diffuse: soft terminator for the matte look.
    float diffuse = clamp((ndl + 0.15) / 1.15, 0.0, 1.0);
    float shadow = 1.0;
    float lightAmount = diffuse;
#ifdef SHADOWS
    if (ndl > 0.0) shadow = ShadowFactor();
    lightAmount *= mix(1.0 - uShadowStrength, 1.0, shadow);
#endif
    vec3 ambient = uAmbient * mix(1.0 - uHemisphere, 1.0 + uHemisphere, n.y * 0.5 + 0.5);
    vec3 v = toEye * invEyeDistance;
    vec3 h = normalize(uLightDir + v);
    // x^24 by squaring: a software rasteriser makes pow() an exp2 of a log2, each a polynomial.
    float x = max(dot(n, h), 0.0);
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
    float sheen = x8 * x8 * x8 * 0.10 * shadow * step(0.0, ndl);
    rgb = rgb * (ambient + uLightColor * lightAmount) + uLightColor * sheen;
#endif
    rgb += vEmission;
#ifdef FOG
    rgb = ApplyFog(rgb, eyeDistanceSq * invEyeDistance);
#endif
    fragColor = vec4(rgb, base.a);
}
)";

// Takes the position from slot 0 and the instance matrix from slots 4 to 7, the same as kLitVS, so
// one vertex array layout can serve both passes. Both must also transform a vertex alike, or the
// depth stored here would not line up with the surface that is later compared with it.
const char* const kShadowVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// Empty on purpose: the depth test writes the depth by itself, and the shadow framebuffer has no
// colour attachment to receive an output.
const char* const kShadowFS = R"(#version 330 core
void main() {}
)";

// Builds the quad in the camera's plane from the centre in iPosSize.xyz and the size in
// iPosSize.w. The corners run from -0.5 to 0.5, so with size 2 and no rotation the corner (0.5,
// 0.5) lands one unit right and one unit up from the centre. The rotation is in radians and turns
// only the position; vUV comes from the unturned corner, so the picture turns with its quad.
const char* const kBillboardVS = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iRot;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
    float c = cos(iRot), s = sin(iRot);
    vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * iPosSize.w;
    vec3 w = iPosSize.xyz + uCamRight * r.x + uCamUp * r.y;
    vUV = aCorner + 0.5;
    vColor = iColor;
    vWorld = w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Without a texture the dot is solid up to 0.55 of its radius and fades to nothing at 1.0, which
// hides the square corners of the quad. The fog is chosen at run time here: 0 is none, 1 linear, 2
// exponential and any other value squared exponential. For linear fog y and z of uFogParams are
// the start and end distances, not the slope and offset that kLitFS takes: with 0 and 300 a point
// at 75 keeps 225 / 300, or 0.75, of its colour. The floor of 1e-4 avoids a division by zero when
// both distances are equal.
const char* const kBillboardFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform float uHasTexture;
uniform sampler2D uMainTex;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
void main() {
    vec4 c = vColor;
    if (uHasTexture > 0.5) {
        c *= texture(uMainTex, vUV);
    } else {
        // A soft round dot.
        float d = length(vUV - 0.5) * 2.0;
        c.a *= 1.0 - smoothstep(0.55, 1.0, d);
    }
    if (uFogMode != 0) {
        float d = length(vWorld - uCameraPos);
        float f = uFogMode == 1 ? clamp((uFogParams.z - d) / max(1e-4, uFogParams.z - uFogParams.y), 0.0, 1.0)
                : uFogMode == 2 ? exp(-uFogParams.x * d)
                                : exp(-(uFogParams.x * d) * (uFogParams.x * d));
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = c;
}
)";

// Makes its vertices from gl_VertexID alone, so it needs a draw of three vertices and no buffers.
// The ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence the clip positions (-1,-1), (3,-1) and
// (-1,3). The part inside the screen has vUV from 0 to 1, and there is no diagonal seam along
// which pixels would be shaded twice.
const char* const kFullscreenVS = R"(#version 330 core
out vec2 vUV;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Averages four taps around the pixel, then scales the colour by how far its brightest channel b
// passes the threshold. Below threshold - 0.25 nothing is left; at the threshold the knee gives
// 0.25 squared, about 0.06; from threshold + 0.25 on the plain difference b - uThreshold takes
// over at about the same value, so there is no visible step. Dividing by b makes this a factor for
// the whole colour, which keeps its hue, and the floor of 1e-4 covers black pixels.
const char* const kBrightFS = R"(#version 330 core
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uTexel;  // of the source
uniform float uThreshold;
void main() {
    vec3 c = texture(uSource, vUV + uTexel * vec2(-1.0, -1.0)).rgb +
             texture(uSource, vUV + uTexel * vec2(1.0, -1.0)).rgb +
             texture(uSource, vUV + uTexel * vec2(-1.0, 1.0)).rgb +
             texture(uSource, vUV + uTexel * vec2(1.0, 1.0)).rgb;
    c *= 0.25;
    float b = max(c.r, max(c.g, c.b));
    // Soft knee around the threshold.
    float knee = 0.25;
    float soft = clamp(b - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-4);
    float contribution = max(soft, b - uThreshold) / max(b, 1e-4);
    fragColor = vec4(c * contribution, 1.0);
}
)";

// Blurs along one direction, uStep, so a full blur takes one pass across and one down. When uStep
// is one texel the offsets fall between texel centres and linear filtering blends two texels in
// each outer read: five reads cover nine texels. This relies on the source being filtered with
// GL_LINEAR. The weights add up to 1 (0.227 + 2 x 0.316 + 2 x 0.070), so repeated passes neither
// brighten nor darken the image.
const char* const kBlurFS = R"(#version 330 core
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;
void main() {
    vec3 c = texture(uSource, vUV).rgb * 0.227027;
    c += texture(uSource, vUV + uStep * 1.384615).rgb * 0.316216;
    c += texture(uSource, vUV - uStep * 1.384615).rgb * 0.316216;
    c += texture(uSource, vUV + uStep * 3.230769).rgb * 0.070270;
    c += texture(uSource, vUV - uStep * 3.230769).rgb * 0.070270;
    fragColor = vec4(c, 1.0);
}
)";

// The last full-screen pass: the scene image (edge smoothing with FXAA where the scene has no
// multisampling), then bloom, grading and vignette when the post-processing volume is on.
const char* const kCompositeFS = R"(#version 330 core
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uScene;
uniform vec2 uSceneTexel;  // 1 / scene image size
#ifdef POST
uniform sampler2D uBloom;
uniform float uPost;  // 0..1: the volume's weight
uniform float uBloomIntensity;
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform vec3 uColorFilter;
uniform float uSaturation;
uniform vec2 uOutputSize;
#endif

#ifdef FXAA
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Lottes' FXAA in its small form: the edge direction from four bilinear corner taps, then a
// blend of taps along that edge, kept only where it stays within the local luma range.
vec3 SceneColor() {
    vec3 rgbM = texture(uScene, vUV).rgb;
    float nw = Luma(texture(uScene, vUV + vec2(-0.5, -0.5) * uSceneTexel).rgb);
    float ne = Luma(texture(uScene, vUV + vec2(0.5, -0.5) * uSceneTexel).rgb);
    float sw = Luma(texture(uScene, vUV + vec2(-0.5, 0.5) * uSceneTexel).rgb);
    float se = Luma(texture(uScene, vUV + vec2(0.5, 0.5) * uSceneTexel).rgb);
    float m = Luma(rgbM);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uSceneTexel;
    vec3 a = 0.5 * (texture(uScene, vUV + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, vUV + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUV - dir * 0.5).rgb +
                               texture(uScene, vUV + dir * 0.5).rgb);
    float lb = Luma(b);
    return (lb < lo || lb > hi) ? a : b;
}
#elif defined(EDGEAA)
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Edge smoothing from the four direct neighbours (unfiltered reads, the cheapest there are on
// a software rasteriser): where the luma bends across a row or a column the pixel is blended
// with its two neighbours across that edge, by the local contrast.
vec3 SceneColor() {
    ivec2 size = textureSize(uScene, 0);
    ivec2 p = clamp(ivec2(vUV * vec2(size)), ivec2(1), size - 2);
    vec3 c = texelFetch(uScene, p, 0).rgb;
    vec3 n = texelFetch(uScene, p + ivec2(0, 1), 0).rgb;
    vec3 s = texelFetch(uScene, p - ivec2(0, 1), 0).rgb;
    vec3 e = texelFetch(uScene, p + ivec2(1, 0), 0).rgb;
    vec3 w = texelFetch(uScene, p - ivec2(1, 0), 0).rgb;
    float lc = Luma(c), ln = Luma(n), ls = Luma(s), le = Luma(e), lw = Luma(w);
    float across = abs(ln + ls - 2.0 * lc);  // an edge along the row
    float along = abs(le + lw - 2.0 * lc);   // an edge along the column
    float range = max(max(max(ln, ls), max(le, lw)), lc) - min(min(min(ln, ls), min(le, lw)), lc);
    float k = clamp((range - 0.04) * 4.0, 0.0, 1.0) * 0.5;
    vec3 blend = across > along ? (n + s) * 0.5 : (e + w) * 0.5;
    return mix(c, blend, k);
}
#else
vec3 SceneColor() { return texture(uScene, vUV).rgb; }
#endif

void main() {
    vec3 c = SceneColor();
#ifdef POST
    vec3 graded = c + texture(uBloom, vUV).rgb * uBloomIntensity;
    graded *= uColorFilter;
    float luma = dot(graded, vec3(0.2126, 0.7152, 0.0722));
    graded = mix(vec3(luma), graded, uSaturation);
    vec2 d = vUV - 0.5;
    float vig = smoothstep(0.25, 0.85, length(d * vec2(1.0, uOutputSize.y / uOutputSize.x) * 0.9));
    graded = mix(graded, uVignetteColor, vig * uVignette);
    c = mix(c, graded, uPost);
    // Dither against banding in the graded gradients.
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    c += (n - 0.5) / 255.0;
#endif
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

namespace {
// Compiles one stage and returns its shader name, which the caller then owns, or 0 after deleting
// the shader and putting the driver's log into error if that is given.
GLuint Compile(GLenum type, const char* src, const char* defines, std::string* error) {
    GLuint s = glCreateShader(type);
    // The defines go after the #version line, which must come first.
    std::string text = src;
    // Null and empty defines both leave the source as it is.
    if (defines && *defines) {
        const size_t eol = text.find('\n');
        // In "#version 330 core" the line break is at index 17, so the defines go in at 18, the
        // start of the second line. Each define has to end in a line break of its own, or it would
        // run into the next source line.
        text.insert(eol == std::string::npos ? text.size() : eol + 1, defines);
    }
    const char* c = text.c_str();
    glShaderSource(s, 1, &c, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The length GL reports includes the closing zero. At least one zeroed char is kept, so
        // log.data() is a valid empty string even when the driver has no log.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = std::string("shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Both stages get the same defines, because the ins and outs they share sit behind the same #ifdef
// blocks; a define given to one stage alone could leave an input without its output and fail the
// link.
GLuint BuildProgram(const char* vs, const char* fs, std::string* error, const char* defines) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        // The vertex shader is not yet attached to anything, so it must be deleted here or it
        // would leak.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program. After this
    // the program name is all that has to be kept, on the success and the failure path alike.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (error) *error = std::string("program: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Turns a set of LitFeature bits into the lines that BuildProgram puts into both stages. For
// example 37 (1 + 4 + 32) gives LIT, FOG and FOG_EXP2, and 0 gives an empty string, the unlit and
// untextured variant.
std::string LitDefines(int features) {
    std::string d;
    if (features & kLitLighting) d += "#define LIT\n";
    // Shadows only make sense on lit surfaces.
    if ((features & kLitShadows) && (features & kLitLighting)) d += "#define SHADOWS\n";
    if (features & kLitFog) d += "#define FOG\n";
    // The kind bits count only together with kLitFog. If both are set the squared form wins, and
    // with neither ApplyFog falls through to its linear branch.
    if ((features & kLitFog) && (features & kLitFogExp2))
        d += "#define FOG_EXP2\n";
    else if ((features & kLitFog) && (features & kLitFogExp))
        d += "#define FOG_EXP\n";
    if (features & kLitTexture) d += "#define TEXTURE\n";
    return d;
}

}  // namespace zem::render_detail
