#pragma once
// The scene's look as a whole: linear fog and the ambient light. A scene file
// sets them in "settings": {"render": {"fog": true, "fogColor": "#8ED1F0",
// "fogStart": 10, "fogEnd": 40, "ambient": [0.3, 0.3, 0.35]}}; keys left out
// keep their defaults. They are taken from the active scene as soon as it is
// open, so hooks of the scene's own objects already see them and may change
// them; cameras clear to the fog colour unless they say otherwise.

#include "engine/core/Color.h"

namespace engine {

struct Scene;
class SceneManager;

class RenderSettings {
public:
    static bool Fog();
    static void SetFog(bool on);
    static Color FogColor();
    static void SetFogColor(Color c);
    static float FogStartDistance();
    static void SetFogStartDistance(float d);
    static float FogEndDistance();
    static void SetFogEndDistance(float d);
    static Color AmbientLight();
    static void SetAmbientLight(Color c);

    // Back to the defaults: no fog, grey fog colour, ambient a dim blue-grey.
    static void Reset();
    // Takes a scene's "render" settings. A bad value is logged with the file
    // and JSON path and leaves the defaults for the whole scene.
    static void Apply(const Scene& scene);
    // Follows the scenes `manager` loads (the render system does this).
    static void FollowScenes(SceneManager& manager);

private:
    static void Sync();
};

}  // namespace engine
