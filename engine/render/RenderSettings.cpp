#include "engine/render/RenderSettings.h"

#include <fmt/format.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/data/Codec.h"
#include "engine/data/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

struct Values {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Color ambient{0.212f, 0.227f, 0.259f, 1.0f};
};
Values values_;

// Which load the values came from. Scene ids are only unique within one
// engine; the key is forgotten whenever another engine's scenes are followed.
struct SceneKey {
    const Scene* scene = nullptr;
    unsigned id = 0;
    bool operator==(const SceneKey&) const = default;
};
SceneKey applied;
// Taken during a load's own hooks, before the loaded notification.
bool appliedEarly = false;
// Lives inside the listener: it dies with the scene manager it listens to.
std::weak_ptr<int> followToken;
const SceneManager* followed = nullptr;

SceneKey KeyOf(const Scene& s) { return {&s, s.id}; }

}  // namespace

void RenderSettings::Sync() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return;
    if (followToken.expired() || followed != &e->Scenes()) FollowScenes(e->Scenes());
    // Only scenes read from files carry settings; an empty scene made in code
    // leaves what is set alone.
    const Scene* s = e->Scenes().ActiveScene();
    if (!s || s->path.empty() || KeyOf(*s) == applied) return;
    Apply(*s);
    appliedEarly = true;
}

bool RenderSettings::Fog() {
    Sync();
    return values_.fog;
}
void RenderSettings::SetFog(bool on) {
    Sync();
    values_.fog = on;
}
Color RenderSettings::FogColor() {
    Sync();
    return values_.fogColor;
}
void RenderSettings::SetFogColor(Color c) {
    Sync();
    values_.fogColor = c;
}
float RenderSettings::FogStartDistance() {
    Sync();
    return values_.fogStart;
}
void RenderSettings::SetFogStartDistance(float d) {
    Sync();
    values_.fogStart = d;
}
float RenderSettings::FogEndDistance() {
    Sync();
    return values_.fogEnd;
}
void RenderSettings::SetFogEndDistance(float d) {
    Sync();
    values_.fogEnd = d;
}
Color RenderSettings::AmbientLight() {
    Sync();
    return values_.ambient;
}
void RenderSettings::SetAmbientLight(Color c) {
    Sync();
    values_.ambient = c;
}

void RenderSettings::Reset() { values_ = Values{}; }

void RenderSettings::Apply(const Scene& scene) {
    applied = KeyOf(scene);
    appliedEarly = false;
    Values v;
    const Json& settings = scene.settings;
    if (settings.is_object() && settings.contains("render")) {
        LoadContext ctx((Resources::Root() / scene.path).string());
        try {
            auto s1 = ctx.Push("settings");
            auto s2 = ctx.Push("render");
            const Json& r = settings["render"];
            if (!r.is_object()) ctx.Fail("expected an object of render settings");
            for (auto it = r.begin(); it != r.end(); ++it) {
                auto k = ctx.Push(it.key());
                if (it.key() == "fog") Codec<bool>::Read(it.value(), v.fog, ctx);
                else if (it.key() == "fogColor") Codec<Color>::Read(it.value(), v.fogColor, ctx);
                else if (it.key() == "fogStart") Codec<float>::Read(it.value(), v.fogStart, ctx);
                else if (it.key() == "fogEnd") Codec<float>::Read(it.value(), v.fogEnd, ctx);
                else if (it.key() == "ambient") Codec<Color>::Read(it.value(), v.ambient, ctx);
                else ctx.Fail("unknown render setting; there are fog, fogColor, fogStart, fogEnd and ambient");
            }
        } catch (const DataError& ex) {
            Log::Error(fmt::format("Render settings ignored: {}", ex.what()));
            v = Values{};
        }
    }
    values_ = v;
}

void RenderSettings::FollowScenes(SceneManager& manager) {
    if (followed == &manager && !followToken.expired()) return;
    auto token = std::make_shared<int>(0);
    followToken = token;
    followed = &manager;
    applied = {};
    manager.sceneLoaded.AddListener([token, m = &manager](const Scene& scene) {
        if (followed != m) return;  // another engine's scenes are followed now
        // Values the scene's hooks already took (and maybe changed) stay.
        const bool early = appliedEarly && applied == KeyOf(scene);
        appliedEarly = false;
        if (!early && !scene.path.empty()) Apply(scene);
    });
}

}  // namespace engine
