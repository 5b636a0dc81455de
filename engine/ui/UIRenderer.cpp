#include "engine/ui/UIRenderer.h"

#include <GLES3/gl3.h>

#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/UIMesh.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 300 es
uniform vec2 uScreen;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform int uCoverage;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uCoverage == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = t * vColor;
}
)";

}  // namespace

UIRenderer& UIRenderer::Shared() {
    static UIRenderer r;
    return r;
}

// The shared renderer goes at exit, when its context is usually gone too:
// a program of a dead context is only forgotten.
UIRenderer::~UIRenderer() {
    if (!Available() || generation_ != SdlPlatform::ContextGeneration()) program_.Abandon();
}

bool UIRenderer::Available() { return SdlPlatform::HasContext(); }

bool UIRenderer::EnsureObjects() {
    if (generation_ == SdlPlatform::ContextGeneration() && program_.Id()) return true;
    if (generation_ == SdlPlatform::ContextGeneration() && !error_.empty()) return false;
    // A new context: every name of the old one died with it.
    generation_ = SdlPlatform::ContextGeneration();
    program_.Abandon();
    vao_ = vbo_ = ibo_ = white_ = 0;
    vboCapacity_ = iboCapacity_ = 0;
    error_.clear();

    std::string err;
    if (!program_.Build("UI", kVertex, kFragment, err)) {
        error_ = err;
        Log::Error(error_);
        return false;
    }
    uScreen_ = program_.Uniform("uScreen");
    uTexture_ = program_.Uniform("uTexture");
    uCoverage_ = program_.Uniform("uCoverage");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void UIRenderer::Begin(int screenWidth, int screenHeight) {
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    screenW_ = screenWidth > 0 ? screenWidth : 1;
    screenH_ = screenHeight > 0 ? screenHeight : 1;
    drawing_ = Available() && EnsureObjects();
    if (!drawing_) return;
    hadDepth_ = glIsEnabled(GL_DEPTH_TEST);
    hadCull_ = glIsEnabled(GL_CULL_FACE);
    hadBlend_ = glIsEnabled(GL_BLEND);
    hadScissor_ = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, screenW_, screenH_);
    glUseProgram(program_.Id());
    glUniform2f(uScreen_, static_cast<float>(screenW_), static_cast<float>(screenH_));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
}

void UIRenderer::Draw(const UIMesh& mesh, UITexture texture, Color m, const Matrix4x4* toScreen) {
    DrawRange(mesh, 0, mesh.Vertices().size(), 0, mesh.Indices().size(), texture, m, toScreen);
}

void UIRenderer::DrawRange(const UIMesh& mesh, size_t firstVertex, size_t vertexCount, size_t firstIndex,
                           size_t indexCount, UITexture texture, Color m, const Matrix4x4* toScreen) {
    if (!drawing_ || indexCount == 0) return;
    if (!(texture == batchTexture_)) {
        Flush();
        batchTexture_ = texture;
    }
    const auto base = static_cast<uint32_t>(vertices_.size());
    const auto& verts = mesh.Vertices();
    for (size_t i = firstVertex; i < firstVertex + vertexCount; ++i) {
        const UIMesh::Vertex& v = verts[i];
        Vector3 p{v.position.x, v.position.y, 0};
        if (toScreen) p = toScreen->MultiplyPoint3x4(p);
        vertices_.push_back({p.x, p.y, v.uv.x, v.uv.y, v.color.r * m.r, v.color.g * m.g, v.color.b * m.b, v.color.a * m.a});
    }
    const auto& idx = mesh.Indices();
    const auto shift = static_cast<uint32_t>(firstVertex);
    for (size_t i = firstIndex; i < firstIndex + indexCount; ++i) indices_.push_back(base + idx[i] - shift);
}

unsigned UIRenderer::Bind(const UITexture& t, bool& coverageOnly) {
    coverageOnly = false;
    if (FontAtlas* atlas = t.atlas) {
        coverageOnly = true;
        if (atlas->textureContext != generation_ || !atlas->texture) {
            glGenTextures(1, &atlas->texture);
            atlas->textureContext = generation_;
            atlas->uploadedVersion = 0;
        }
        glBindTexture(GL_TEXTURE_2D, atlas->texture);
        if (atlas->uploadedVersion != atlas->Version()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->Width(), atlas->Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas->Pixels().data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            atlas->uploadedVersion = atlas->Version();
        }
        return atlas->texture;
    }
    if (t.sprite) {
        if (Texture2D* tex = t.sprite->GetTexture()) {
            if (const unsigned name = tex->GpuHandle()) return name;  // bound by the texture itself
        }
    }
    glBindTexture(GL_TEXTURE_2D, white_);
    return white_;
}

void UIRenderer::Flush() {
    if (!drawing_ || indices_.empty()) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    bool coverage = false;
    Bind(batchTexture_, coverage);
    glUniform1i(uCoverage_, coverage ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t vbytes = vertices_.size() * sizeof(Vertex);
    if (vbytes > vboCapacity_) {
        vboCapacity_ = vbytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const size_t ibytes = indices_.size() * sizeof(uint32_t);
    if (ibytes > iboCapacity_) {
        iboCapacity_ = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    RenderStats::CountDrawCall(1, static_cast<long long>(indices_.size() / 3));
    vertices_.clear();
    indices_.clear();
}

void UIRenderer::End() {
    if (!drawing_) {
        lastDrawCalls_ = 0;
        return;
    }
    Flush();
    batchTexture_ = {};
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    if (!hadBlend_) glDisable(GL_BLEND);
    if (hadDepth_) glEnable(GL_DEPTH_TEST);
    if (hadCull_) glEnable(GL_CULL_FACE);
    if (hadScissor_) glEnable(GL_SCISSOR_TEST);
    lastDrawCalls_ = drawCalls_;
    drawing_ = false;
}

}  // namespace engine
