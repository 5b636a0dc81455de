/*
 * Collects triangles in screen pixels and sends them to GL in as few draw calls as their order and
 * textures allow. Begin readies the GL objects and notes which GL switches were on; Draw and
 * DrawRange append transformed copies to vertices_ and indices_. Flush uploads and draws these
 * when the texture changes, when the page is about to start over, and at End. Outside Begin and
 * End, or when Begin could not ready its objects, drawing_ is false and meshes are ignored.
 * batchTexture_ names the texture of the triangles still waiting.
 */
#include "engine/ui/UIRenderer.h"

#include <GLES3/gl3.h>

#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIMesh.h"

namespace engine {

namespace {

// Pixels become clip coordinates with the origin at the bottom left: on a screen 800 wide, x = 0,
// 400 and 800 give -1, 0 and 1.
const char* kVertex = R"(#version 300 es
uniform vec2 uScreen;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out highp vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyphs sit on the page as white with their coverage in alpha, so one
// lookup serves pictures, glyphs and plain colour alike. Full precision for
// the uvs: a page of 2048 texels is more than half-floats can address.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in highp vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace

UIRenderer& UIRenderer::Shared() {
    static UIRenderer r;
    return r;
}

// The page is made first, so it outlives the renderer that listens to it.
UIRenderer::UIRenderer() { UIAtlas::Shared(); }

// The shared renderer goes at exit, when its context is usually gone too:
// a program of a dead context is only forgotten.
UIRenderer::~UIRenderer() {
    UIAtlas::Shared().RemoveListener(this);
    if (!Available() || generation_ != SdlPlatform::ContextGeneration()) program_.Abandon();
}

bool UIRenderer::Available() { return SdlPlatform::HasContext(); }

bool UIRenderer::EnsureObjects() {
    if (generation_ == SdlPlatform::ContextGeneration() && program_.Id()) return true;
    // A shader that failed is not built and logged again at every Begin; only a new context gets
    // another try.
    if (generation_ == SdlPlatform::ContextGeneration() && !error_.empty()) return false;
    // A new context: every name of the old one died with it.
    generation_ = SdlPlatform::ContextGeneration();
    program_.Abandon();
    vao_ = vbo_ = ibo_ = 0;
    // Zero capacity makes the first Flush allocate storage for the new buffers.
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
    UIAtlas::Shared().AddListener(this);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    // The attribute pointers below take the buffer bound at that moment, and the vertex array
    // remembers them along with the index buffer.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    // Released before the index buffer, whose binding belongs to the vertex array and would
    // otherwise be cleared in it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    return true;
}

void UIRenderer::Begin(int screenWidth, int screenHeight) {
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    // The vertex shader divides by the size, so it must be at least 1.
    screenW_ = screenWidth > 0 ? screenWidth : 1;
    screenH_ = screenHeight > 0 ? screenHeight : 1;
    // Set before the page is asked for its generation: should it start over there, painters see
    // Drawing() and stay out.
    drawing_ = Available() && EnsureObjects();
    if (!drawing_) return;
    UIAtlas::Shared().Generation();  // a new context starts the page over before anything is gathered
    hadDepth_ = glIsEnabled(GL_DEPTH_TEST);
    hadCull_ = glIsEnabled(GL_CULL_FACE);
    hadBlend_ = glIsEnabled(GL_BLEND);
    hadScissor_ = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha takes a source factor of one so that coverage adds up: 0.5 drawn over an opaque 1
    // leaves 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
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

UIRenderer::Source UIRenderer::Resolve(const UITexture& t) {
    Source src;
    if (t.atlas) return src;  // glyph uvs are on the page already
    if (t.sprite) {
        if (Texture2D* tex = t.sprite->GetTexture()) {
            if (UIAtlas::Shared().PlacePicture(*tex, src.scale, src.offset)) return src;
            // Too large for the page, or filtered by nearest texel.
            if (const unsigned name = tex->GpuHandle()) {
                src.ownTexture = name;
                return src;
            }
        }
    }
    // Reached for plain colour and for a sprite without a usable texture: a scale of zero drops
    // the mesh's uvs, so each vertex reads the white patch and shows its own colour.
    src.scale = {0, 0};
    src.offset = UIAtlas::Shared().WhiteUv();
    return src;
}

void UIRenderer::DrawRange(const UIMesh& mesh, size_t firstVertex, size_t vertexCount, size_t firstIndex,
                           size_t indexCount, UITexture texture, Color m, const Matrix4x4* toScreen) {
    if (!drawing_ || indexCount == 0) return;
    // Placing a picture may start the page over, which draws what came before.
    const Source src = Resolve(texture);
    // Only neighbours in draw order share a batch, which keeps later meshes on top: page, own
    // texture, page takes three draw calls.
    if (src.ownTexture != batchTexture_) {
        Flush();
        batchTexture_ = src.ownTexture;
    }
    // Read after Resolve and the texture change, since both can empty vertices_.
    const auto base = static_cast<uint32_t>(vertices_.size());
    const auto& verts = mesh.Vertices();
    for (size_t i = firstVertex; i < firstVertex + vertexCount; ++i) {
        const UIMesh::Vertex& v = verts[i];
        Vector3 p{v.position.x, v.position.y, 0};
        if (toScreen) p = toScreen->MultiplyPoint3x4(p);
        vertices_.push_back({p.x, p.y, v.uv.x * src.scale.x + src.offset.x, v.uv.y * src.scale.y + src.offset.y,
                             v.color.r * m.r, v.color.g * m.g, v.color.b * m.b, v.color.a * m.a});
    }
    const auto& idx = mesh.Indices();
    const auto shift = static_cast<uint32_t>(firstVertex);
    // From the mesh's numbering to the batch's: with base 10 and firstVertex 4, index 5 becomes
    // 11, the place of the range's second vertex.
    for (size_t i = firstIndex; i < firstIndex + indexCount; ++i) indices_.push_back(base + idx[i] - shift);
}

void UIRenderer::Flush() {
    // Also reached when the page starts over outside Begin and End, where GL is not set up for
    // drawing.
    if (!drawing_ || indices_.empty()) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : UIAtlas::Shared().GlTexture());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t vbytes = vertices_.size() * sizeof(Vertex);
    // Doubling spares reallocations as batches grow: 1000 bytes against a capacity of 800 allocate
    // 2000, which later batches reuse.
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
    // Comes before batchTexture_ is cleared, because Flush still binds that texture.
    Flush();
    batchTexture_ = 0;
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
