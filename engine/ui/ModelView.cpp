/*
 * Turns a UI rectangle into screen pixels, then into screen fractions, and writes those to the
 * linked camera. Enabled views also keep themselves in a shared list for callers to walk.
 */
#include "engine/ui/ModelView.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A function-local static is built on first use, so static initialization order doesn't matter.
std::vector<ModelView*>& Live() {
    static std::vector<ModelView*> live;
    return live;
}
}  // namespace

Rect ModelView::ScreenRect() const {
    const auto* rt = GetComponent<RectTransform>();
    return rt ? rt->WorldRect() : Rect{};
}

Rect ModelView::ViewportRect() const {
    const Rect s = ScreenRect();
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Avoids dividing by zero. On a 1920-wide screen, x 960 and width 480 become 0.5 and 0.25.
    if (w <= 0 || h <= 0) return {};
    return {s.x / w, s.y / h, s.width / w, s.height / h};
}

void ModelView::UpdateCamera() {
    if (Camera* c = camera.Get()) c->rect = ViewportRect();
}

void ModelView::OnCreated() {
    if (!GetComponent<RectTransform>()) Owner().AddComponent<RectTransform>();
}

void ModelView::OnEnabled() { Live().push_back(this); }
void ModelView::OnDisabled() { std::erase(Live(), this); }
// Erasing an absent pointer does nothing, so this is harmless after OnDisabled.
ModelView::~ModelView() { std::erase(Live(), this); }

const std::vector<ModelView*>& ModelView::All() { return Live(); }

void ModelView::Register() { TypeRegistry::Register<ModelView>("ModelView").Field("camera", &ModelView::camera); }

}  // namespace engine
