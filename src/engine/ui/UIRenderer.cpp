/*
 * Turns the UI passes into OpenGL draw calls. Draw refreshes the layout, has UISystem fill one
 * mesh, uploads its vertices and indices, and issues one indexed call per non-empty batch. The
 * shader program, vertex array and buffers live in a single static state, which EnsureGL fills on
 * demand and replaces when the renderer changes or the program name is no longer valid.
 */
#include "engine/ui/UIRenderer.h"

#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GL.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UISystem.h"

namespace zem {

namespace {

// aPos is in screen pixels; uPixelScale turns it into framebuffer pixels before the mapping to
// clip space. With x = 400, a scale of 2 and a framebuffer 1600 wide, 800 / 1600 * 2 - 1 gives 0,
// the middle.
const char* kVertexShader = R"(#version 330 core
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aShapePos;
layout(location = 4) in vec2 aShapeHalf;
layout(location = 5) in float aRadius;
uniform vec2 uFramebuffer;
uniform float uPixelScale;
out vec2 vUV;
out vec4 vColor;
out vec2 vShapePos;
out vec2 vShapeHalf;
out float vRadius;
void main() {
    vec2 p = aPos * uPixelScale;
    gl_Position = vec4(p / uFramebuffer * 2.0 - 1.0, 0.0, 1.0);
    vUV = aUV;
    vColor = aColor;
    vShapePos = aShapePos;
    vShapeHalf = aShapeHalf;
    vRadius = aRadius;
}
)";

// Rounded rectangles are cut by their signed distance; dividing by the distance's screen
// derivative gives a one-pixel soft edge at any scale.
const char* kFragmentShader = R"(#version 330 core
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vShapePos;
in vec2 vShapeHalf;
in float vRadius;
uniform sampler2D uTexture;
uniform float uUseTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTexture > 0.5) c *= texture(uTexture, vUV);
    if (vRadius > 0.0) {
        vec2 q = abs(vShapePos) - vShapeHalf + vec2(vRadius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
        float w = max(fwidth(d), 1e-4);
        c.a *= clamp(0.5 - d / w, 0.0, 1.0);
    }
    fragColor = c;
}
)";

struct GLState {
    Renderer* owner = nullptr;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint uFramebuffer = -1, uPixelScale = -1, uTexture = -1, uUseTexture = -1;
    bool failed = false;
    int drawCalls = 0;
    UIMeshBuilder mesh;
};
GLState& G() {
    static GLState s;
    return s;
}

// Returns true once the program and buffers exist. A failed build is remembered, so the shader is
// not compiled and logged again each frame; replacing the state for a new renderer clears that and
// allows another attempt.
bool EnsureGL() {
    GLState& g = G();
    Renderer* r = Renderer::Get();
    // A new renderer means a new context: the old names mean nothing there.
    if (g.owner != r || (g.program && !glIsProgram(g.program))) {
        g = GLState{};
        g.owner = r;
    }
    if (g.failed) return false;
    if (g.program) return true;
    std::string error;
    g.program = render_detail::BuildProgram(kVertexShader, kFragmentShader, &error);
    if (!g.program) {
        Log::Write("UI shader: " + error);
        g.failed = true;
        return false;
    }
    g.uFramebuffer = glGetUniformLocation(g.program, "uFramebuffer");
    g.uPixelScale = glGetUniformLocation(g.program, "uPixelScale");
    g.uTexture = glGetUniformLocation(g.program, "uTexture");
    g.uUseTexture = glGetUniformLocation(g.program, "uUseTexture");

    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    // The vertex array records the index buffer bound while it is active and, for each attribute,
    // the array buffer bound when its pointer is set; hence this order of binds.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    auto attrib = [](GLuint loc, GLint n, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, offsetof(UIVertex, x));
    attrib(1, 2, offsetof(UIVertex, u));
    attrib(2, 4, offsetof(UIVertex, r));
    attrib(3, 2, offsetof(UIVertex, sx));
    attrib(4, 2, offsetof(UIVertex, hx));
    attrib(5, 1, offsetof(UIVertex, radius));
    glBindVertexArray(0);
    return true;
}

}  // namespace

int UIRenderer::lastDrawCalls() {
    return G().drawCalls;
}

void UIRenderer::Draw(int fbWidth, int fbHeight) {
    GLState& g = G();
    // Reset before the early returns, so a frame that draws nothing reports 0.
    g.drawCalls = 0;
    if (fbWidth <= 0 || fbHeight <= 0 || Screen::width() <= 0) return;
    // Taken from the widths alone: a 1600 pixel framebuffer for an 800 pixel screen gives 2.
    float pixelScale = static_cast<float>(fbWidth) / static_cast<float>(Screen::width());
    UISystem::Refresh();
    UISystem::BuildMesh(g.mesh, pixelScale);
    if (g.mesh.indices.empty() || !EnsureGL()) return;

    glUseProgram(g.program);
    glUniform2f(g.uFramebuffer, static_cast<float>(fbWidth), static_cast<float>(fbHeight));
    glUniform1f(g.uPixelScale, pixelScale);
    glUniform1i(g.uTexture, 0);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.mesh.vertices.size() * sizeof(UIVertex)),
                 g.mesh.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.mesh.indices.size() * sizeof(uint32_t)),
                 g.mesh.indices.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Colour is blended by source alpha, but alpha itself is added with factor one so the target
    // keeps its coverage: 0.5 drawn over an opaque 1 gives 0.5 + 0.5 = 1, where the colour factors
    // would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const UIBatch& b : g.mesh.batches) {
        if (b.indexCount == 0) continue;
        // Without a texture name the shader skips sampling and uses the vertex colour alone.
        GLuint tex = b.texture ? b.texture->glId() : 0;
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1f(g.uUseTexture, tex ? 1.0f : 0.0f);
        // The last argument is a byte offset into the bound index buffer: first index 6 starts at
        // byte 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        ++g.drawCalls;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

}  // namespace zem
