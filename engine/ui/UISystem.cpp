#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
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

// A parent comes before its children, which are therefore drawn over it; an inactive object leaves
// out its whole subtree. Parent P with children A and B gives P, A, B, and TopmostAt tries B, A,
// P.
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
    // A newer system may have taken the place already and must keep it.
    if (CurrentSystem() == this) CurrentSystem() = nullptr;
}

UISystem* UISystem::Current() {
    UISystem* ui = CurrentSystem();
    // The null check matters: a system that joined no engine would otherwise match when there is
    // no current engine.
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
            // The nearest enabled control settles it: if it is not interactable the press is lost,
            // not passed to a control further up.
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
    // Only a key or a pad can ask: a frame without one costs a test of a bit field.
    if (Input::PointerDown()) ringShown_ = false;
    for (InputCommand c : {InputCommand::Up, InputCommand::Down, InputCommand::Left, InputCommand::Right,
                           InputCommand::Next, InputCommand::Previous, InputCommand::Press, InputCommand::Back}) {
        if (Input::Commanded(c)) {
            HandleCommands();
            break;
        }
    }
}

namespace {

// A control covering most of the screen is the screen itself (tap anywhere).
bool FillsScreen(const Rect& r) {
    return r.width * r.height >= 0.9f * float(Screen::Width()) * float(Screen::Height());
}

}  // namespace

void UISystem::ReachableControls(std::vector<Selectable*>& out) {
    out.clear();
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    for (Selectable* s : engine->FindAll<Selectable>()) {
        const Rect r = s->GetComponent<RectTransform>()->WorldRect();
        if (s->IsInteractableNow() && !FillsScreen(r) && ControlFor(Raycast(r.Center())) == s) out.push_back(s);
    }
    // Reading order: rows from the top (a row is as tall as a finger), left to right.
    const float row = std::max(1.0f, float(std::min(Screen::Width(), Screen::Height())) / 20.0f);
    std::stable_sort(out.begin(), out.end(), [row](Selectable* a, Selectable* b) {
        const Vector2 pa = a->GetComponent<RectTransform>()->WorldRect().Center();
        const Vector2 pb = b->GetComponent<RectTransform>()->WorldRect().Center();
        if (std::fabs(pa.y - pb.y) > row) return pa.y > pb.y;
        return pa.x < pb.x;
    });
}

Selectable* UISystem::FocusedControl() const {
    Selectable* s = focused_.Get();
    return ringShown_ && s && s->IsInteractableNow() ? s : nullptr;
}

Selectable* UISystem::ScreenFillingControl() {
    const Vector2 middle{Screen::Width() * 0.5f, Screen::Height() * 0.5f};
    Selectable* s = ControlFor(Raycast(middle));
    return s && FillsScreen(s->GetComponent<RectTransform>()->WorldRect()) ? s : nullptr;
}

// Out of the frame's path: keys come now and then.
[[gnu::cold]] void UISystem::HandleCommands() {
    ReachableControls(reachable_);
    if (Selectable* f = focused_.Get(); f && std::find(reachable_.begin(), reachable_.end(), f) == reachable_.end()) {
        focused_.Reset();  // its panel went, or one opened over it
        ringShown_ = false;
    }
    const struct {
        InputCommand command;
        Vector2 direction;
        int step;
    } moves[] = {{InputCommand::Up, {0, 1}, 0},    {InputCommand::Down, {0, -1}, 0},
                 {InputCommand::Left, {-1, 0}, 0}, {InputCommand::Right, {1, 0}, 0},
                 {InputCommand::Next, {0, 0}, 1},  {InputCommand::Previous, {0, 0}, -1}};
    for (const auto& m : moves) {
        if (!Input::Commanded(m.command) || reachable_.empty()) continue;
        Input::Take(m.command);
        MoveFocus(m.direction, m.step);
    }
    if (Input::Commanded(InputCommand::Press)) {
        if (Selectable* f = FocusedControl()) {
            Input::Take(InputCommand::Press);
            f->PointerClick();
        } else if (Selectable* screen = ScreenFillingControl()) {
            Input::Take(InputCommand::Press);
            screen->PointerClick();
        }
        // Else it is the game's: a jump, with the sound button still on screen.
    }
    if (Input::Commanded(InputCommand::Back)) {
        for (Selectable* s : reachable_) {
            if (!s->AnswersBack()) continue;
            Input::Take(InputCommand::Back);
            s->PointerClick();
            break;
        }
    }
}

void UISystem::MoveFocus(Vector2 direction, int step) {
    Selectable* from = focused_.Get();
    const bool shown = ringShown_ && from;
    ringShown_ = true;
    if (!shown) {
        // The first key shows the ring on the first control, wherever it points.
        focused_ = reachable_.front();
        return;
    }
    const auto at = std::find(reachable_.begin(), reachable_.end(), from) - reachable_.begin();
    const long n = long(reachable_.size());
    if (step != 0) {
        focused_ = reachable_[size_t(((at + step) % n + n) % n)];
        return;
    }
    // The nearest control that way, a control straight ahead before one off to the side.
    const Vector2 p = from->GetComponent<RectTransform>()->WorldRect().Center();
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : reachable_) {
        const Vector2 d = s->GetComponent<RectTransform>()->WorldRect().Center() - p;
        const float ahead = d.x * direction.x + d.y * direction.y;
        const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
        if (ahead <= 0.5f) continue;
        const float score = ahead + 2 * aside;
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (best) focused_ = best;
}

[[gnu::cold]] void UISystem::DrawFocusRing() {
    Selectable* s = FocusedControl();
    if (!s || !s->Owner().ActiveInHierarchy()) return;
    ringPainter_.FocusRing(s->GetComponent<RectTransform>()->WorldRect(), UIPainter::FocusRingWidth());
    ringPainter_.Flush();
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
        // A plain fill over the whole screen (a dimmer) reaches its edges.
        if (auto* image = dynamic_cast<Image*>(g); image && !image->GetSprite())
            Screen::CoverEdge(image->GetRectTransform().WorldRect(), image->GetColor() * g->DrawMultiplier());
    }
    r.End();
    lastDrawCalls_ = r.LastDrawCalls();
    if (ringShown_) DrawFocusRing();
}

}  // namespace engine
