#pragma once
// What the last frame cost the GPU, counted by everything that draws: the
// scene's render system and the UI alike. The render system starts a new
// count at the start of each frame.

namespace engine {

class RenderStats {
public:
    static int DrawCalls() { return drawCalls_; }
    static int Instances() { return instances_; }
    static long long Triangles() { return triangles_; }

    // One draw call of `instances` copies of `triangles` triangles each.
    static void CountDrawCall(int instances, long long triangles) {
        ++drawCalls_;
        instances_ += instances;
        triangles_ += triangles * instances;
    }
    static void Reset() {
        drawCalls_ = 0;
        instances_ = 0;
        triangles_ = 0;
    }

private:
    static inline int drawCalls_ = 0;
    static inline int instances_ = 0;
    static inline long long triangles_ = 0;
};

}  // namespace engine
