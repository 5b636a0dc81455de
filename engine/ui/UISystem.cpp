#include "engine/ui/UISystem.h"

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ModelView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

namespace {

UISystem*& CurrentSystem() {
    static UISystem* current = nullptr;
    return current;
}

void Gather(const SceneObject& obj, std::vector<Graphic*>& out) {
    if (!obj.ActiveInHierarchy()) return;
    for (size_t i = 0; i < obj.ComponentCount(); ++i) {
        auto* g = detail::CastComponent<Graphic>(obj.ComponentAt(i));
        if (g && g->IsActiveAndEnabled()) out.push_back(g);
    }
    for (Transform* child : obj.GetTransform().Children()) Gather(child->Owner(), out);
}

// Gather's order backwards, stopping at the first raycast target under the
// point: the same graphics are tried in the same order as over a gathered
// list, without building one.
Graphic* TopmostAt(const SceneObject& obj, Vector2 p) {
    if (!obj.ActiveInHierarchy()) return nullptr;
    const std::vector<Transform*>& children = obj.GetTransform().Children();
    for (size_t i = children.size(); i-- > 0;) {
        if (Graphic* g = TopmostAt(children[i]->Owner(), p)) return g;
    }
    for (size_t i = obj.ComponentCount(); i-- > 0;) {
        auto* g = detail::CastComponent<Graphic>(obj.ComponentAt(i));
        if (g && g->IsActiveAndEnabled() && g->RaycastTarget() && g->GetRectTransform().ContainsWorldPoint(p)) return g;
    }
    return nullptr;
}

}  // namespace

UISystem::UISystem() : canvasesLive_(Canvas::All()), modelViewsLive_(ModelView::All()) { CurrentSystem() = this; }
UISystem::UISystem(Engine& engine)
    : EngineSystem(engine), canvasesLive_(Canvas::All()), modelViewsLive_(ModelView::All()) {
    CurrentSystem() = this;
}

UISystem::~UISystem() {
    if (CurrentSystem() == this) CurrentSystem() = nullptr;
}

UISystem* UISystem::Current() {
    UISystem* ui = CurrentSystem();
    return ui && ui->JoinedEngine() && ui->JoinedEngine() == Engine::CurrentOrNull() ? ui : nullptr;
}

Selectable* UISystem::PressedControl() const { return pressed_.Get(); }

void UISystem::Refresh() {
    // A nested canvas's UpdateRoot leaves it alone.
    for (Canvas* c : canvasesLive_) c->UpdateRoot();
    if (LayoutRebuilder::IsLayoutDirty()) LayoutRebuilder::RebuildDirtyCanvases();
}

void UISystem::CollectGraphics(std::vector<Graphic*>& out) {
    out.clear();
    Canvas::RootsInDrawOrder(canvases_);
    for (Canvas* c : canvases_) Gather(c->Owner(), out);
}

Graphic* UISystem::Raycast(Vector2 p) {
    Canvas::RootsInDrawOrder(canvases_);
    for (size_t i = canvases_.size(); i-- > 0;) {
        if (Graphic* g = TopmostAt(canvases_[i]->Owner(), p)) return g;
    }
    return nullptr;
}

Selectable* UISystem::ControlFor(Graphic* hit) {
    if (!hit) return nullptr;
    for (const Transform* t = &hit->GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->Owner();
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            auto* s = detail::CastComponent<Selectable>(o.ComponentAt(i));
            if (s && s->IsActiveAndEnabled()) return s->IsInteractable() ? s : nullptr;
        }
        if (const Canvas* c = o.GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    return nullptr;
}

void UISystem::HandlePointer() {
    const bool down = Input::PointerDown(), up = Input::PointerUp(), held = Input::PointerHeld();
    // An empty handle needs no lookup to know that nothing is pressed.
    if (down || up || held || (pressed_.GetHandle().index != 0 && pressed_)) {
        HandlePress(down, up, held);
        return;
    }
    // No finger and nothing pressed: nothing is under the pointer either.
    pointerOverUI_ = false;
    pressed_.Reset();
}

// Apart from HandlePointer, which runs every frame and should stay small.
[[gnu::cold]] void UISystem::HandlePress(bool down, bool up, bool held) {
    Graphic* hit = Raycast(Input::PointerPosition());
    pointerOverUI_ = hit != nullptr;

    if (Input::Swallowed() || Input::Captured()) {
        // An overlay or the pause took the pointer: whatever was pressed is let go, unclicked.
        if (Selectable* s = pressed_.Get()) s->PointerUp();
        pressed_.Reset();
        return;
    }
    if (down) {
        if (Selectable* old = pressed_.Get()) old->PointerUp();
        pressed_.Reset();
        if (Selectable* s = ControlFor(hit)) {
            s->PointerDown();
            pressed_ = s;
        }
    }
    Selectable* s = pressed_.Get();
    if (!s) {
        pressed_.Reset();
        return;
    }
    const bool inside = ControlFor(hit) == s;
    if (up) {
        // A press and its release may land in the same frame (a quick tap).
        pressed_.Reset();
        s->PointerUp();
        if (inside) s->PointerClick();
    } else if (held || down) {
        s->PointerInside(inside);
    } else {
        pressed_.Reset();
        s->PointerUp();
    }
}

void UISystem::OnFrameStart() {
    Refresh();
    HandlePointer();
}

void UISystem::OnLateUpdate() {
    Refresh();
    for (ModelView* v : modelViewsLive_) v->UpdateCamera();
}

void UISystem::OnRender() {
    if (!UIRenderer::Available()) return;
    CollectGraphics(graphics_);
    UIRenderer& r = UIRenderer::Shared();
    r.Begin(Screen::Width(), Screen::Height());
    for (Graphic* g : graphics_) {
        scratch_.Clear();
        g->BuildMesh(scratch_);
        if (scratch_.Empty()) continue;
        r.Draw(scratch_, g->Texture(), g->DrawMultiplier(), &g->GetTransform().LocalToWorldMatrix());
    }
    r.End();
    lastDrawCalls_ = r.LastDrawCalls();
}

}  // namespace engine
