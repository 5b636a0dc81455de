/*
 * Describes the render components, assets and records to the type registry, tying each data key to
 * a member pointer. The chains run from cameras, lights and materials through the renderers to the
 * particle system, whose three modules are registered as records of their own. Members without an
 * entry, such as MeshRenderer's own material copy, stay out of the registered fields. The function
 * also installs the PNG loader and a reset for process-wide render state.
 */
#include "engine/render/RegisterRenderTypes.h"

#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"

namespace engine {

void RegisterRenderTypes() {
    // The string is the key and the pointer supplies the type, so renaming a member in C++ need
    // not change the key.
    TypeRegistry::Register<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("rect", &Camera::rect)
        .Field("cullingMask", &Camera::cullingMask);

    TypeRegistry::Register<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);

    TypeRegistry::Register<Material>("Material")
        .Field("color", &Material::color)
        .Field("emission", &Material::emission)
        .Field("specular", &Material::specular)
        .Field("smoothness", &Material::smoothness)
        .Field("pattern", &Material::pattern)
        .Field("secondColor", &Material::secondColor)
        .Field("patternScale", &Material::patternScale);
    // Texture2D and Sprite are registered by name with no fields; PNG content reaches a Sprite
    // through the loader below.
    TypeRegistry::Register<Texture2D>("Texture2D");
    TypeRegistry::Register<Sprite>("Sprite");
    Resources::RegisterLoader(".png", [](const std::filesystem::path& file) { return Sprite::LoadFile(file); });

    // Holds the one entry for sortingOrder; the mesh, sprite and particle renderers below name
    // Renderer as their base instead of repeating it.
    TypeRegistry::Register<Renderer>("Renderer").Field("sortingOrder", &Renderer::sortingOrder);
    TypeRegistry::Register<MeshRenderer>("MeshRenderer")
        .Base<Renderer>()
        .Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material);
    // The keys `sprite` and `size` map to members with a trailing underscore, so key and member
    // name may differ.
    TypeRegistry::Register<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite_)
        .Field("color", &SpriteRenderer::color)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size_)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);

    using PS = ParticleSystem;
    // startLifetime, startSpeed and startSize are Ranges, whose codec takes 5 as both min and max,
    // or [3, 7] as the two ends.
    TypeRegistry::Register<PS::MainModule>("ParticleSystemMain")
        .Field("duration", &PS::MainModule::duration)
        .Field("loop", &PS::MainModule::loop)
        .Field("startLifetime", &PS::MainModule::startLifetime)
        .Field("startSpeed", &PS::MainModule::startSpeed)
        .Field("startSize", &PS::MainModule::startSize)
        .Field("startColor", &PS::MainModule::startColor)
        .Field("gravityModifier", &PS::MainModule::gravityModifier)
        .Field("playOnAwake", &PS::MainModule::playOnAwake)
        .Field("worldSpace", &PS::MainModule::worldSpace)
        .Field("maxParticles", &PS::MainModule::maxParticles)
        .Field("stopAction", &PS::MainModule::stopAction);
    TypeRegistry::Register<PS::EmissionModule>("ParticleSystemEmission")
        .Field("rateOverTime", &PS::EmissionModule::rateOverTime)
        .Field("burstCount", &PS::EmissionModule::burstCount)
        .Field("burstTime", &PS::EmissionModule::burstTime);
    TypeRegistry::Register<PS::ShapeModule>("ParticleSystemShape")
        .Field("shape", &PS::ShapeModule::shape)
        .Field("radius", &PS::ShapeModule::radius)
        .Field("angle", &PS::ShapeModule::angle);
    // Play, Clear and Emit are registered by name as well; Stop has no entry.
    TypeRegistry::Register<PS>("ParticleSystem")
        .Base<Renderer>()
        .Field("main", &PS::main)
        .Field("emission", &PS::emission)
        .Field("shape", &PS::shape)
        .Field("fadeOut", &PS::fadeOut)
        .Field("shrink", &PS::shrink)
        .Field("sprite", &PS::sprite)
        .Method("Play", &PS::Play)
        .Method("Clear", &PS::Clear)
        .Method("Emit", &PS::Emit);
    // RenderSettings keeps its values in statics that outlive one engine, so the reset puts fog
    // and ambient light back to their defaults.
    Engine::AddProcessReset("render", [] {
        RenderSettings::Reset();
        RenderStats::Reset();
    });
}

}  // namespace engine
