// Internal: the renderer's GLSL programs (GLSL 330 core, within what GLSL ES 3.00 offers).
#pragma once

#include <string>

#include "engine/render/GL.h"

namespace zem::render_detail {

// Vertex attribute slots shared by the mesh programs.
enum Attrib : GLuint {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kUV = 3,
    kModel0 = 4,  // 4..7: instance model matrix columns
    kInstColor = 8,
    kInstEmission = 9,
};
// Billboard program slots.
enum BillboardAttrib : GLuint { kCorner = 0, kPosSize = 1, kBillColor = 2, kBillRot = 3 };

extern const char* const kLitVS;
extern const char* const kLitFS;
extern const char* const kShadowVS;
extern const char* const kShadowFS;
extern const char* const kBillboardVS;
extern const char* const kBillboardFS;
extern const char* const kFullscreenVS;
extern const char* const kBrightFS;
extern const char* const kBlurFS;
extern const char* const kCompositeFS;

// Compiles and links; 0 with `error` filled on failure. `defines` ("#define X\n" lines) go
// into both stages right after their #version line.
GLuint BuildProgram(const char* vs, const char* fs, std::string* error,
                    const char* defines = nullptr);

// Variants of the lit program (kLitVS/kLitFS), by what the draw uses.
// The fog's kind is built in too (kLitFog alone is linear fog).
enum LitFeature : int {
    kLitLighting = 1,
    kLitShadows = 2,
    kLitFog = 4,
    kLitTexture = 8,
    kLitFogExp = 16,
    kLitFogExp2 = 32
};
constexpr int kLitVariantCount = 64;
std::string LitDefines(int features);

}  // namespace zem::render_detail
