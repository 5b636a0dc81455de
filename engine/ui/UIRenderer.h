#pragma once
// The GL side of the UI: one shader, one growing vertex buffer, batches of
// consecutive triangles that share a texture. Plain colour, glyphs and the
// sprites' pictures all come from the shared page (UIAtlas), so a screen
// usually goes out in one call; only a picture that keeps a texture of its
// own starts a batch. Meshes come in the space their matrix names and are put
// into screen pixels here. Used by the UI system
// and the immediate painter, only with a GL context current; GPU objects are
// made again after the context was replaced.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UITexture.h"

namespace engine {

class UIMesh;

class UIRenderer final : private UIAtlas::Listener {
public:
    static UIRenderer& Shared();
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;
    // A GL context is current, so drawing can happen.
    static bool Available();

    // Starts drawing onto a screen of that size in pixels.
    void Begin(int screenWidth, int screenHeight);
    // Adds a mesh: positions through `toScreen` (none: already in pixels),
    // vertex colours times `multiplier`.
    void Draw(const UIMesh& mesh, UITexture texture, Color multiplier, const Matrix4x4* toScreen);
    // Part of a mesh: indices [firstIndex, firstIndex + indexCount) that only
    // use vertices [firstVertex, firstVertex + vertexCount).
    void DrawRange(const UIMesh& mesh, size_t firstVertex, size_t vertexCount, size_t firstIndex, size_t indexCount,
                   UITexture texture, Color multiplier, const Matrix4x4* toScreen);
    // Draws what is left and puts GL back as it was found.
    void End();

    // Between Begin and End.
    bool Drawing() const { return drawing_; }
    // Draw calls made between the last Begin and End.
    int LastDrawCalls() const { return lastDrawCalls_; }
    // Empty unless the shader could not be built (nothing is drawn then).
    const std::string& Error() const { return error_; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    bool EnsureObjects();
    void Flush();
    void BeforeAtlasStartsOver() override { Flush(); }
    // What a mesh's uvs sample: the page (uvs moved by scale and offset, or
    // all onto its white patch) or a texture of the picture's own.
    struct Source {
        unsigned ownTexture = 0;  // 0: the shared page
        Vector2 scale{1, 1}, offset{0, 0};
    };
    Source Resolve(const UITexture& t);

    unsigned generation_ = 0;
    ShaderProgram program_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    int uScreen_ = -1, uTexture_ = -1;
    size_t vboCapacity_ = 0, iboCapacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    unsigned batchTexture_ = 0;  // 0: the shared page
    bool drawing_ = false;
    int drawCalls_ = 0, lastDrawCalls_ = 0;
    int screenW_ = 0, screenH_ = 0;
    bool hadDepth_ = false, hadCull_ = false, hadBlend_ = false, hadScissor_ = false;
    std::string error_;
};

}  // namespace engine
