/*
 * Turns the enabled renderers into GL draw calls, one camera at a time. OnRender makes the GPU
 * objects and shader programs when they are needed, sorts the cameras and hands them to
 * DrawCamera, which clears its rectangle, lets Gather fill the shared lists of instances, quads
 * and commands, and lets Execute upload and draw them. Commands hold positions in those lists, so
 * the lists must not be reordered between Gather and the draws. GL objects belong to one context
 * generation and are rebuilt when it changes. A shader failure is kept in error_ and stops further
 * building.
 */
#include "engine/render/RenderSystem.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

using namespace shaders;

// Nothing draws with the stencil, but it shares its buffer with the depth:
// clearing the two together lets the driver fill the buffer instead of
// keeping every stencil value while it clears the depth.
constexpr GLbitfield kClearDepth = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
constexpr GLbitfield kClearAll = GL_COLOR_BUFFER_BIT | kClearDepth;

// A soft round dot: what a particle looks like without a sprite of its own.
std::unique_ptr<Texture2D> MakeDot() {
    // Texel centres are mapped to -1..1, so x = 0 gives about -0.984 and x = 63 about 0.984, which
    // keeps the dot symmetric. Alpha is 1 up to a radius of 0.55 and falls to 0 at radius 1 along
    // a smoothstep curve: at 0.775 the ramp is half way and alpha is about 128. The colour stays
    // white even where alpha is 0, so filtering at the rim brings in no dark edge.
    constexpr int kSize = 64;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (float(x) + 0.5f) / kSize * 2.0f - 1.0f, dy = (float(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // A solid core with a short glow around it.
            const float a = Mathf::Clamp01((1.0f - r) / 0.45f);
            uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(a * a * (3.0f - 2.0f * a) * 255.0f));
        }
    }
    auto t = Texture2D::FromPixels(kSize, kSize, std::move(px));
    t->SetName("Particle dot");
    return t;
}

// A point is on the inner side when a*x + b*y + c*z + d >= 0. The normal (a, b, c) is not scaled
// to length 1, so the result is good for its sign but is no distance in world units.
struct Plane {
    float a, b, c, d;
};

// The six planes of the view box, pointing inwards (GL clip space, -w..w).
void FrustumPlanes(const Matrix4x4& m, Plane out[6]) {
    // A point is in view when -w <= x, y, z <= w after the transform. Adding row i to the w row
    // gives the plane for w + x >= 0, subtracting it the plane for w - x >= 0, and likewise for y
    // and z.
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 2; ++s) {
            const float sign = s == 0 ? 1.0f : -1.0f;
            out[i * 2 + s] = {m(3, 0) + sign * m(i, 0), m(3, 1) + sign * m(i, 1), m(3, 2) + sign * m(i, 2),
                              m(3, 3) + sign * m(i, 3)};
        }
    }
}

// Measures the box's centre against each plane and adds how far the box reaches along the plane's
// normal. For the plane x >= -1 (a = 1, d = 1), a box at x = -3 with extent 1 gives -2 + 1 = -1
// and is outside; at x = -1.5 it gives -0.5 + 1 = 0.5 and stays. A box near a corner of the view
// can pass all six tests without being visible, which costs a needless draw but loses nothing.
bool Outside(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        const float dist = p.a * b.center.x + p.b * b.center.y + p.c * b.center.z + p.d;
        const float reach = std::fabs(p.a) * b.extents.x + std::fabs(p.b) * b.extents.y + std::fabs(p.c) * b.extents.z;
        if (dist + reach < 0) return true;
    }
    return false;
}

void Copy4(float* out, Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Points the bound vertex array's per-instance attributes at `firstInstance`. GLES 3.0 has no draw
// call that takes a first instance, so the start goes into the pointers instead. An Instance is 32
// floats, 128 bytes: for instance 3 the matrix starts at byte 384 and the colour 16 floats later,
// at 448. The instance buffer must be bound to GL_ARRAY_BUFFER, since glVertexAttribPointer
// records whatever is bound there. The order of `attrs` must match the fields of Instance.
void SetInstanceAttributes(size_t firstInstance, size_t stride) {
    const auto base = static_cast<uintptr_t>(firstInstance * stride);
    for (unsigned i = 0; i < 4; ++i) {
        glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, GLsizei(stride),
                              reinterpret_cast<const void*>(base + i * 4 * sizeof(float)));
    }
    const unsigned attrs[4] = {kColor, kEmission, kSecondColor, kParams};
    for (unsigned i = 0; i < 4; ++i) {
        glVertexAttribPointer(attrs[i], 4, GL_FLOAT, GL_FALSE, GLsizei(stride),
                              reinterpret_cast<const void*>(base + (16 + i * 4) * sizeof(float)));
    }
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine) : EngineSystem(engine) { RenderSettings::FollowScenes(engine.Scenes()); }
RenderSystem::RenderSystem(Engine& engine, OnRequest) { RenderSettings::FollowScenes(engine.Scenes()); }

// GL names mean something only in the context that made them. After a context change the same
// numbers may belong to other objects, so deletion happens only when the generation still matches.
RenderSystem::~RenderSystem() {
    ReleaseGpu(gpuGeneration_ == SdlPlatform::ContextGeneration() && SdlPlatform::HasContext());
}

// Deletes the GL objects, or with a lost context merely forgets them, and leaves the system as if
// none had been made. The capacities go back to 0 together with the names, otherwise the next
// upload would write into a new buffer that has no storage yet. error_ is kept.
void RenderSystem::ReleaseGpu(bool contextAlive) {
    if (contextAlive) {
        for (GpuMesh& m : meshes_) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instanceVbo_);
        glDeleteVertexArrays(1, &quadVao_);
        glDeleteBuffers(1, &quadVbo_);
        glDeleteBuffers(1, &quadIbo_);
        lit_.Release();
        quad_.Release();
    } else {
        lit_.Abandon();
        quad_.Abandon();
    }
    for (GpuMesh& m : meshes_) m = GpuMesh{};
    instanceVbo_ = quadVao_ = quadVbo_ = quadIbo_ = 0;
    instanceCapacity_ = quadCapacity_ = quadIndexQuads_ = 0;
    gpuReady_ = false;
}

// Makes the buffers and vertex arrays for the current context, or returns at once when they exist
// already. False means that nothing can be drawn now: there is no context, or a shader has failed
// before. The programs are not built here but by the two methods below.
bool RenderSystem::EnsureGpu() {
    if (!SdlPlatform::HasContext()) return false;
    if (gpuReady_ && gpuGeneration_ == SdlPlatform::ContextGeneration()) return true;
    if (!error_.empty()) return false;
    if (gpuReady_) ReleaseGpu(false);  // made for a context that is gone
    gpuGeneration_ = SdlPlatform::ContextGeneration();

    // Starting again from 0 makes a new context put off its shader builds just as the first one
    // did.
    framesDrawn_ = 0;

    glGenBuffers(1, &instanceVbo_);
    for (int s = 0; s < kMeshShapeCount; ++s) {
        const Mesh& mesh = Mesh::Builtin(MeshShape(s));
        GpuMesh& g = meshes_[s];
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        // The vertex array records the attribute pointers, the buffer each one reads from and the
        // index buffer. It therefore has to be bound before all of them, and the array buffer has
        // to be switched to the instance buffer before the instance attributes are set.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Vertices().size() * sizeof(MeshVertex)), mesh.Vertices().data(),
                     GL_STATIC_DRAW);
        constexpr auto stride = GLsizei(sizeof(MeshVertex));
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(kUv);
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices().size() * sizeof(uint16_t)),
                     mesh.Indices().data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        // The loop relies on the locations from kModel0 to kParams being consecutive.
        for (unsigned a = kModel0; a <= kParams; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        SetInstanceAttributes(0, sizeof(Instance));
        g.indexCount = int(mesh.Indices().size());
        g.triangles = int(mesh.TriangleCount());
    }

    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &quadIbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    constexpr auto qstride = GLsizei(sizeof(QuadVertex));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, qstride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, qstride, reinterpret_cast<const void*>(offsetof(QuadVertex, uv)));
    // kQuadColor has the same location as kModel0. That works because quads have a vertex array
    // and a program of their own.
    glEnableVertexAttribArray(kQuadColor);
    glVertexAttribPointer(kQuadColor, 4, GL_FLOAT, GL_FALSE, qstride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    // The vertex array is unbound first, so that later index buffer bindings cannot change what it
    // has recorded.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (!dot_) dot_ = MakeDot();
    gpuReady_ = true;
    return true;
}

// A first screen with no camera (the consent card) draws only the UI: the
// scene's program is built once a camera looks, or on the second frame.
bool RenderSystem::EnsureLitProgram() {
    if (lit_.Id()) return true;
    if (!error_.empty()) return false;
    std::string why;
    if (!lit_.Build("lit", kLitVertex, kLitFragment, why)) {
        error_ = why;
        Log::Error(fmt::format("The scene cannot be drawn: {}", why));
        return false;
    }
    // Filled by position: the order must be that of the fields in LitUniforms, or values end up in
    // the wrong uniforms without any compile error, as they are all ints.
    litU_ = {lit_.Uniform("uViewProj"),   lit_.Uniform("uView"),    lit_.Uniform("uToLight"),
             lit_.Uniform("uLightColor"), lit_.Uniform("uAmbient"), lit_.Uniform("uCameraPos"),
             lit_.Uniform("uFogColor"),   lit_.Uniform("uFog")};
    return true;
}

// Sprites and particles are rarely on the first frame: their program is
// built once something needs it, or on the second frame, so the first one
// shows sooner and the first sparkle does not wait for a compile.
bool RenderSystem::EnsureQuadProgram() {
    if (quad_.Id()) return true;
    if (!error_.empty()) return false;
    std::string why;
    if (!quad_.Build("quad", kQuadVertex, kQuadFragment, why)) {
        error_ = why;
        Log::Error(fmt::format("The scene cannot be drawn: {}", why));
        return false;
    }
    // Also filled by position, in the field order of QuadUniforms.
    quadU_ = {quad_.Uniform("uViewProj"), quad_.Uniform("uView"), quad_.Uniform("uTexture"), quad_.Uniform("uFogColor"),
              quad_.Uniform("uFog")};
    return true;
}

void RenderSystem::OnFrameStart() { RenderStats::Reset(); }

// Counts one draw call twice over: in this system's own numbers and in the totals shared with the
// UI. `triangles` is per instance, so 5 instances of a 12-triangle mesh add 60.
void RenderSystem::CountDraw(int instances, long long triangles) {
    ++building_.drawCalls;
    building_.instances += instances;
    building_.triangles += triangles * instances;
    RenderStats::CountDrawCall(instances, triangles);
}

// Draws one frame. stats_ is zeroed up front and filled at the very end, so a frame that returns
// early reports nothing drawn instead of the numbers of the frame before.
void RenderSystem::OnRender() {
    building_ = FrameStats{};
    stats_ = FrameStats{};
    if (!EnsureGpu()) return;
    // False on the first frame after the GPU objects were made, true from then on.
    const bool later = framesDrawn_++ > 0;
    if (later && !EnsureQuadProgram()) return;
    const int sw = Screen::Width(), sh = Screen::Height();

    // A copy, because the list is filtered and sorted here while Camera's own list must keep its
    // enable order.
    cameras_.assign(Camera::AllEnabled().begin(), Camera::AllEnabled().end());
    std::erase_if(cameras_, [](Camera* c) { return c->IsDestroyed() || !c->IsActiveAndEnabled(); });
    if ((later || !cameras_.empty()) && !EnsureLitProgram()) return;
    // By depth, keeping enable order among equals; an insertion sort, since
    // there are a few cameras and a stable sort would allocate every frame.
    for (size_t i = 1; i < cameras_.size(); ++i) {
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    }

    // glClear is limited by the scissor box and the write masks, so state left by earlier drawing
    // would cut the first clear short.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sw, sh);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cameras_.empty()) {
        // Nothing looks at the scene: a plain screen for the UI to draw on.
        const Color c = RenderSettings::Fog() ? RenderSettings::FogColor() : Color::black;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(kClearAll);
        Screen::ClearEdge(c);
    }
    for (Camera* cam : cameras_) DrawCamera(*cam);
    RestoreState();
    building_.cameras = int(cameras_.size());
    stats_ = building_;
}

void RenderSystem::DrawCamera(Camera& cam) {
    const Rect pr = cam.PixelRect();
    // Both edges are rounded and the size is taken from them, so neighbouring cameras leave no gap
    // and do not overlap. With a border at 100.5, the left one ends at pixel 101 and the right one
    // starts there; rounding the widths separately could be off by one.
    const int x = int(std::lround(pr.x)), y = int(std::lround(pr.y));
    const int w = int(std::lround(pr.x + pr.width)) - x, h = int(std::lround(pr.y + pr.height)) - y;
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // A clear of the whole screen needs no scissor, and the driver clears
    // an unscissored buffer far faster.
    const bool whole = x <= 0 && y <= 0 && x + w >= Screen::Width() && y + h >= Screen::Height();
    if (!whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    }
    // With fog off, FogColor falls back to the camera's own background colour. DepthOnly keeps the
    // picture of the cameras before it, so this camera's objects are drawn over it.
    GLbitfield clear = 0;
    Color bg = cam.backgroundColor;
    switch (cam.clearFlags) {
        case CameraClear::FogColor:
            if (RenderSettings::Fog()) bg = RenderSettings::FogColor();
            clear = kClearAll;
            break;
        case CameraClear::SolidColor: clear = kClearAll; break;
        case CameraClear::DepthOnly: clear = kClearDepth; break;
        case CameraClear::Nothing: break;
    }
    if (clear) {
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(clear);
        if (whole && (clear & GL_COLOR_BUFFER_BIT)) Screen::ClearEdge(bg);
    }
    // The scissor was needed just for the clear, which ignores the viewport. The draws are clipped
    // to the viewport anyway.
    glDisable(GL_SCISSOR_TEST);

    const Matrix4x4 view = cam.WorldToCameraMatrix();
    const Matrix4x4 viewProj = cam.ProjectionMatrix() * view;
    Gather(cam, viewProj);
    Execute(cam, view, viewProj);
}

// Packs a mesh's matrix and material into one Instance. Opaque ones wait in the bucket of their
// shape; transparent ones go straight to instances_, so Gather must call this for them in final
// draw order.
void RenderSystem::AddMeshInstance(const Renderer& r) {
    const auto& mr = static_cast<const MeshRenderer&>(r);
    const Material& m = mr.GetMaterial();
    Instance in;
    std::copy(mr.GetTransform().LocalToWorldMatrix().m, mr.GetTransform().LocalToWorldMatrix().m + 16, in.model);
    Copy4(in.color, m.color);
    Copy4(in.emission, m.emission);
    Copy4(in.secondColor, m.secondColor);
    in.params[0] = float(int(m.pattern));
    in.params[1] = m.patternScale;
    in.params[2] = Mathf::Clamp01(m.specular);
    in.params[3] = Mathf::Clamp01(m.smoothness);
    if (m.IsTransparent()) instances_.push_back(in);
    else buckets_[int(mr.mesh)].push_back(in);
}

// Builds this camera's draw lists in three passes: cull and split the renderers, lay out the
// opaque meshes by shape, then sort the transparent things and append them. Clearing the vectors
// keeps their memory for the next camera.
void RenderSystem::Gather(Camera& cam, const Matrix4x4& viewProj) {
    for (auto& b : buckets_) b.clear();
    instances_.clear();
    quads_.clear();
    clear_.clear();
    commands_.clear();

    Plane planes[6];
    FrustumPlanes(viewProj, planes);
    const Vector3 camPos = cam.GetTransform().Position();
    const Vector3 camFwd = cam.GetTransform().Forward();
    for (Renderer* r : Renderer::AllEnabled()) {
        if (r->IsDestroyed() || !cam.cullingMask.Contains(r->Owner().Layer())) continue;
        // Skipped before the bounds are asked for, so an empty particle system does not count as
        // culled.
        if (r->GetKind() == Renderer::Kind::Particles && static_cast<ParticleSystem*>(r)->ParticleCount() == 0)
            continue;
        const Bounds wb = r->WorldBounds();
        if (Outside(planes, wb)) {
            ++building_.culled;
            continue;
        }
        if (r->GetKind() == Renderer::Kind::Mesh && !static_cast<MeshRenderer*>(r)->GetMaterial().IsTransparent()) {
            AddMeshInstance(*r);
        } else {
            // Depth is measured along the camera's forward axis from the centre of the bounds, not
            // as straight distance. Two objects side by side at the same depth thus compare as
            // equal wherever they are on the screen.
            clear_.push_back({r, Vector3::Dot(wb.center - camPos, camFwd)});
        }
    }
    // Opaque meshes: every shape's instances side by side, one call each.
    for (int s = 0; s < kMeshShapeCount; ++s) {
        if (buckets_[s].empty()) continue;
        // The command is pushed before the insert, while instances_.size() is still the index of
        // the bucket's first instance.
        commands_.push_back({Command::Type::OpaqueMesh, s, int(instances_.size()), int(buckets_[s].size()), 0, false});
        instances_.insert(instances_.end(), buckets_[s].begin(), buckets_[s].end());
    }
    // See-through things: by sorting order, then far to near, then the one enabled first.
    std::sort(clear_.begin(), clear_.end(), [](const ClearItem& a, const ClearItem& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.renderer->EnableSequence() < b.renderer->EnableSequence();
    });
    for (const ClearItem& item : clear_) {
        const Renderer& r = *item.renderer;
        switch (r.GetKind()) {
            case Renderer::Kind::Mesh: {
                const int shape = int(static_cast<const MeshRenderer&>(r).mesh);
                const int first = int(instances_.size());
                AddMeshInstance(r);
                // Joins this mesh to the previous command when that one draws the same shape and
                // nothing came between them. Cube, cube, sprite, cube becomes a draw of two cubes,
                // one of quads and one of a single cube: joining across the sprite would break the
                // far-to-near order.
                Command* last = commands_.empty() ? nullptr : &commands_.back();
                if (last && last->type == Command::Type::ClearMesh && last->shape == shape &&
                    last->first + last->count == first) {
                    ++last->count;
                } else {
                    commands_.push_back({Command::Type::ClearMesh, shape, first, 1, 0, false});
                }
                break;
            }
            case Renderer::Kind::Sprite: AddSpriteQuads(r); break;
            case Renderer::Kind::Particles: AddParticleQuads(r, cam); break;
        }
    }
}

// Turns the quads appended since `firstQuad` into a command, or lengthens the last one. Callers
// note the quad count before they append and call this afterwards. If the last command holds quad
// 0 and 9 more start at quad 1 with the same texture and fog, its count grows to 10. When nothing
// was appended no command is made, so an empty renderer does not split a batch.
void RenderSystem::PushQuadCommand(unsigned texture, bool fog, int firstQuad) {
    const int added = int(quads_.size() / 4) - firstQuad;
    if (added <= 0) return;
    Command* last = commands_.empty() ? nullptr : &commands_.back();
    if (last && last->type == Command::Type::Quads && last->texture == texture && last->fog == fog &&
        last->first + last->count == firstQuad) {
        last->count += added;
    } else {
        commands_.push_back({Command::Type::Quads, 0, firstQuad, added, texture, fog});
    }
}

void RenderSystem::AddSpriteQuads(const Renderer& r) {
    const auto& sr = static_cast<const SpriteRenderer&>(r);
    Sprite* sprite = sr.GetSprite();
    if (!sprite || !sprite->GetTexture()) return;
    // Room for nine quads of four corners, so BuildQuads must not return more than 9.
    SpriteRenderer::Corner corners[36];
    const int n = sr.BuildQuads(corners);
    if (n == 0) return;
    const unsigned tex = sprite->GetTexture()->GpuHandle();
    const int first = int(quads_.size() / 4);
    const Matrix4x4& m = sr.GetTransform().LocalToWorldMatrix();
    // Corners are moved to world space here on the CPU. Sprites with different transforms can then
    // share one draw call, as no matrix per sprite is needed.
    for (int i = 0; i < n * 4; ++i) {
        const Vector3 p = m.MultiplyPoint3x4({corners[i].position.x, corners[i].position.y, 0});
        quads_.push_back(
            {{p.x, p.y, p.z}, {corners[i].uv.x, corners[i].uv.y}, {sr.color.r, sr.color.g, sr.color.b, sr.color.a}});
    }
    PushQuadCommand(tex, false, first);
}

// Builds a square for each particle that faces the camera, spanned by the camera's right and up
// axes. A particle of size 2 reaches 1 unit from its centre along both. As the corners depend on
// the camera, the quads have to be rebuilt for each one.
void RenderSystem::AddParticleQuads(const Renderer& r, const Camera& cam) {
    const auto& ps = static_cast<const ParticleSystem&>(r);
    // EnsureGpu makes the dot before any camera is drawn, so the fallback is there.
    Texture2D* texture = dot_.get();
    Vector2 uv0{0, 0}, uv1{1, 1};
    if (Sprite* s = ps.sprite.Get(); s && s->GetTexture()) {
        texture = s->GetTexture();
        uv0 = s->UvMin();
        uv1 = s->UvMax();
    }
    const unsigned tex = texture->GpuHandle();
    const Quaternion rot = cam.GetTransform().Rotation();
    const Vector3 right = rot * Vector3::right, up = rot * Vector3::up;
    const int first = int(quads_.size() / 4);
    for (const auto& p : ps.Particles()) {
        const float half = ps.SizeOf(p) * 0.5f;
        if (half <= 0) continue;
        const Vector3 c = ps.WorldPositionOf(p);
        const Color col = ps.ColorOf(p);
        const Vector3 rx = right * half, uy = up * half;
        // Bottom left, bottom right, top right, top left as the camera sees it. The index buffer
        // builds its two triangles from this order, and the uvs below follow it.
        const Vector3 pts[4] = {c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy};
        const Vector2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
        for (int k = 0; k < 4; ++k)
            quads_.push_back({{pts[k].x, pts[k].y, pts[k].z}, {uvs[k].x, uvs[k].y}, {col.r, col.g, col.b, col.a}});
    }
    PushQuadCommand(tex, true, first);
}

// Uploads and draws what Gather collected. The quad program may still be missing on the first
// frame, so it is built here if a command needs it; the lit program was ensured in OnRender before
// the first camera.
void RenderSystem::Execute(const Camera& cam, const Matrix4x4& view, const Matrix4x4& viewProj) {
    if (commands_.empty()) return;
    const bool quads = std::any_of(commands_.begin(), commands_.end(),
                                   [](const Command& c) { return c.type == Command::Type::Quads; });
    if (quads && !EnsureQuadProgram()) return;
    UploadBatches();
    const FogUniform fog = SetUniforms(cam, view, viewProj);
    DrawCommands(fog);
}

void RenderSystem::UploadBatches() {
    // One upload of everything this camera draws.
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const size_t bytes = instances_.size() * sizeof(Instance);
        // Storage grows to at least twice its size, so a slowly growing scene seldom reallocates.
        // With room for 10 instances (1280 bytes), an 11th needs 1408 but gets 2560, enough for
        // 20. The next camera overwrites the start of the buffer; GL runs commands in order, so
        // draws already issued still see their own data.
        if (bytes > instanceCapacity_) {
            instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
    }
    const size_t quadCount = quads_.size() / 4;
    if (quadCount == 0) return;
    // The index buffer is reached through this vertex array. Without the bind, the glBufferData at
    // the end would fill the index buffer of whichever array was bound, or none.
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    const size_t bytes = quads_.size() * sizeof(QuadVertex);
    if (bytes > quadCapacity_) {
        quadCapacity_ = std::max(bytes, quadCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), quads_.data());
    if (quadCount <= quadIndexQuads_) return;
    // The quads' index buffer only grows, so steady play uploads none.
    quadIndexQuads_ = std::max(quadCount, std::max<size_t>(256, quadIndexQuads_ * 2));
    std::vector<uint32_t> idx(quadIndexQuads_ * 6);
    for (size_t q = 0; q < quadIndexQuads_; ++q) {
        const auto b = uint32_t(q * 4);
        // Two triangles that share the diagonal from corner 0 to corner 2. Quad 1 gets 4, 5, 6 and
        // 4, 6, 7. The pattern does not depend on the content, so the indices stay valid when the
        // vertices change.
        const uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(six, six + 6, &idx[q * 6]);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
}

// Sets what stays the same for all of this camera's draws and returns the fog values, which
// DrawQuads sets per command. glUniform calls act on the program in use, so each program is
// selected before its uniforms are set.
RenderSystem::FogUniform RenderSystem::SetUniforms(const Camera& cam, const Matrix4x4& view,
                                                   const Matrix4x4& viewProj) {
    FogUniform fog;
    fog.on = RenderSettings::Fog();
    fog.params[0] = RenderSettings::FogStartDistance();
    fog.params[1] = RenderSettings::FogEndDistance();
    fog.params[2] = fog.on ? 1.0f : 0.0f;
    const Color fogColor = RenderSettings::FogColor();
    const Vector3 camPos = cam.GetTransform().Position();

    glUseProgram(lit_.Id());
    glUniformMatrix4fv(litU_.viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(litU_.view, 1, GL_FALSE, view.m);
    // Without a main light the direction is a harmless unit vector and the light colour is black.
    // The light's own direction says where it shines, so it is negated to point towards the light.
    Vector3 toLight{0, 1, 0};
    Color lightColor = Color::black;
    if (const Light* light = Light::Main()) {
        toLight = -light->Direction().Normalized();
        lightColor = light->color * light->intensity;
    }
    const Color ambient = RenderSettings::AmbientLight();
    glUniform3f(litU_.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(litU_.lightColor, lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(litU_.ambient, ambient.r, ambient.g, ambient.b);
    glUniform3f(litU_.cameraPos, camPos.x, camPos.y, camPos.z);
    glUniform3f(litU_.fogColor, fogColor.r, fogColor.g, fogColor.b);
    glUniform3fv(litU_.fog, 1, fog.params);
    glActiveTexture(GL_TEXTURE0);
    // On the first frame the quad program may not exist yet. Execute has built it if there are
    // quads to draw, so nothing is missed.
    if (!quad_.Id()) return fog;
    glUseProgram(quad_.Id());
    glUniformMatrix4fv(quadU_.viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(quadU_.view, 1, GL_FALSE, view.m);
    glUniform1i(quadU_.texture, 0);
    glUniform3f(quadU_.fogColor, fogColor.r, fogColor.g, fogColor.b);
    return fog;
}

// Runs the commands in the order Gather made them. `program` is the program in use and starts at
// 0, so the first command always selects its own.
void RenderSystem::DrawCommands(const FogUniform& fog) {
    glEnable(GL_DEPTH_TEST);
    // With "less or equal", something drawn later at exactly the same depth still shows.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our meshes wind clockwise seen from outside
    glCullFace(GL_BACK);
    // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1. With the colour's factors it would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    unsigned program = 0;
    for (const Command& c : commands_) {
        if (c.type == Command::Type::Quads) DrawQuads(c, fog, program);
        else DrawMeshes(c, program);
    }
}

void RenderSystem::DrawQuads(const Command& c, const FogUniform& fog, unsigned& program) {
    static constexpr float kNoFog[3] = {0, 1, 0};
    // The vertex array, culling, blending and depth mask are set just when the program changes.
    // This relies on DrawMeshes switching the program whenever it changes that state.
    if (program != quad_.Id()) {
        program = quad_.Id();
        glUseProgram(program);
        glBindVertexArray(quadVao_);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    }
    // Fog is set for every command because sprites and particles share the program, yet only
    // particles take the scene's fog.
    glUniform3fv(quadU_.fog, 1, c.fog && fog.on ? fog.params : kNoFog);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    // The offset is in bytes, at 6 indices of 4 bytes per quad: a batch that starts at quad 10
    // begins at byte 240.
    glDrawElements(GL_TRIANGLES, c.count * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(uintptr_t(c.first) * 6 * sizeof(uint32_t)));
    CountDraw(1, 2LL * c.count);
}

void RenderSystem::DrawMeshes(const Command& c, unsigned& program) {
    if (program != lit_.Id()) {
        program = lit_.Id();
        glUseProgram(program);
    }
    // Set for every command, since opaque and transparent meshes use the same program. Transparent
    // ones are still tested against the depth of the opaque ones but write none, so they cannot
    // hide what is drawn after them.
    const bool opaque = c.type == Command::Type::OpaqueMesh;
    if (opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    } else {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    }
    // A quad is seen from both sides; closed shapes only from outside.
    if (MeshShape(c.shape) == MeshShape::Quad) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    const GpuMesh& g = meshes_[c.shape];
    glBindVertexArray(g.vao);
    // UploadBatches may have left the quad buffer bound, and the attribute pointers would then
    // read quads as instances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    SetInstanceAttributes(size_t(c.first), sizeof(Instance));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr, c.count);
    CountDraw(c.count, g.triangles);
}

void RenderSystem::RestoreState() {
    // The vertex array goes first: unbinding the index buffer while one is bound would remove it
    // from that array, and its next draw would have no indices.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glBlendFunc(GL_ONE, GL_ZERO);
    glViewport(0, 0, Screen::Width(), Screen::Height());
}

}  // namespace engine
