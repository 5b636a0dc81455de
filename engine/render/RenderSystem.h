#pragma once
// Draws the scene at render order 0: for every enabled camera, by depth, it
// clears as the camera says and draws the renderers on the camera's layers.
// Opaque meshes go first, one instanced call per mesh shape whatever their
// materials; then see-through meshes, sprites and particles from far to near,
// consecutive quads with the same texture merged into one call. Afterwards GL
// is left as the UI expects to find it: no depth test, no blending, no face
// culling, no scissor, depth writes on, no program, vertex array or buffer
// bound, texture unit 0 active with nothing bound, the viewport the whole
// screen. Added only with a window; headless there is nothing to draw.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Engine.h"

namespace engine {

class Camera;
class Renderer;
class Texture2D;

class RenderSystem final : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    // Follows the engine's scenes but stays out of its loop: it draws when
    // its OnRender is called, never by itself (a test that measures one screen).
    struct OnRequest {};
    RenderSystem(Engine& engine, OnRequest);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    int RenderOrder() const override { return 0; }
    void OnFrameStart() override;
    void OnRender() override;

    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        int instances = 0;
        long long triangles = 0;
        int culled = 0;  // renderers outside every camera's view
    };
    // What this system drew in the last frame (RenderStats adds the UI's).
    const FrameStats& LastFrame() const { return stats_; }
    // Empty unless the shaders could not be built (nothing is drawn then).
    const std::string& Error() const { return error_; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        int triangles = 0;
    };
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];
        float secondColor[4];
        float params[4];
    };
    struct QuadVertex {
        float position[3];
        float uv[2];
        float color[4];
    };
    struct Command {
        enum class Type { OpaqueMesh, ClearMesh, Quads } type;
        int shape;  // meshes
        int first;  // first instance, or first quad
        int count;
        unsigned texture;  // quads
        bool fog;          // quads
    };
    struct ClearItem {
        Renderer* renderer;
        float depth;
    };

    bool EnsureGpu();
    bool EnsureLitProgram();
    bool EnsureQuadProgram();
    void ReleaseGpu(bool contextAlive);
    void DrawCamera(Camera& cam);
    void Gather(Camera& cam, const Matrix4x4& viewProj);
    void AddMeshInstance(const Renderer& r);
    void AddSpriteQuads(const Renderer& r);
    void AddParticleQuads(const Renderer& r, const Camera& cam);
    void PushQuadCommand(unsigned texture, bool fog, int firstQuad);
    void Execute(const Camera& cam, const Matrix4x4& view, const Matrix4x4& viewProj);
    // The three steps of Execute: the buffers, the per-camera uniforms, the draws.
    struct FogUniform {
        bool on = false;
        float params[3] = {0, 1, 0};  // start, end, on
    };
    void UploadBatches();
    FogUniform SetUniforms(const Camera& cam, const Matrix4x4& view, const Matrix4x4& viewProj);
    void DrawCommands(const FogUniform& fog);
    void DrawQuads(const Command& c, const FogUniform& fog, unsigned& program);
    void DrawMeshes(const Command& c, unsigned& program);
    void CountDraw(int instances, long long triangles);
    void RestoreState();

    ShaderProgram lit_, quad_;
    struct LitUniforms {
        int viewProj, view, toLight, lightColor, ambient, cameraPos, fogColor, fog;
    } litU_{};
    struct QuadUniforms {
        int viewProj, view, texture, fogColor, fog;
    } quadU_{};
    GpuMesh meshes_[kMeshShapeCount];
    unsigned instanceVbo_ = 0, quadVao_ = 0, quadVbo_ = 0, quadIbo_ = 0;
    size_t instanceCapacity_ = 0, quadCapacity_ = 0, quadIndexQuads_ = 0;
    std::unique_ptr<Texture2D> dot_;  // the particles' default look
    unsigned gpuGeneration_ = 0;
    bool gpuReady_ = false;
    int framesDrawn_ = 0;  // since the GPU objects were made
    std::string error_;

    // Reused every frame, so steady play allocates nothing.
    std::vector<Instance> buckets_[kMeshShapeCount];
    std::vector<Instance> instances_;
    std::vector<QuadVertex> quads_;
    std::vector<ClearItem> clear_;
    std::vector<Command> commands_;
    std::vector<Camera*> cameras_;

    FrameStats stats_;
    FrameStats building_;
};

}  // namespace engine
