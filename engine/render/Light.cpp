#include "engine/render/Light.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Never freed: a light freed during exit may still take itself out.
std::vector<Light*>& EnabledList() {
    static auto* lights = new std::vector<Light*>();
    return *lights;
}
}  // namespace

Vector3 Light::Direction() const { return GetTransform().Forward(); }

Light* Light::Main() { return EnabledList().empty() ? nullptr : EnabledList().front(); }

Light::~Light() { std::erase(EnabledList(), this); }

void Light::OnEnabled() {
    auto& v = EnabledList();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Light::OnDisabled() { std::erase(EnabledList(), this); }

}  // namespace engine
