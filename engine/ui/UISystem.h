#pragma once
// The UI's place in the frame. Right after the poll it brings canvases and
// layout up to date and hands the primary pointer to the topmost raycast
// target under it: a press goes to the button or toggle that holds that
// target, and a release over the same control clicks it. Before rendering it
// lays out again what changed during the frame, so a container sized by its
// text follows it in the same frame, and moves model-view cameras. At render
// order 100, with a GL context current, it draws every root canvas by
// sorting order, each in hierarchy order.
//
// Keys and pads reach the controls on top (those a tap at their middle
// would press): Tab and the arrows move a focus ring between them, Press
// presses the focused one, or, with no ring shown, a control that fills the
// screen (tap anywhere to play); Back presses the control that answers it.
// A command used here is taken from Input; the rest reach the game. A tap
// puts the ring away.

#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UIPainter.h"

namespace engine {

class Canvas;
class Graphic;
class ModelView;
class Selectable;

class UISystem final : public EngineSystem {
public:
    UISystem();
    explicit UISystem(Engine& engine);  // joins its loop
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The system of the current engine, or nullptr.
    static UISystem* Current();

    void OnFrameStart() override;
    void OnLateUpdate() override;
    void OnRender() override;
    int RenderOrder() const override { return 100; }

    // The topmost raycast target at a screen point, or nullptr.
    Graphic* Raycast(Vector2 screenPoint);
    // The control that would take a press at that graphic: the nearest button
    // or toggle on it or above it in its canvas.
    static Selectable* ControlFor(Graphic* hit);
    // Whether the pointer was over a raycast target at the start of this frame.
    bool PointerOverUI() const { return pointerOverUI_; }
    Selectable* PressedControl() const;

    // The controls a tap can reach now, in reading order (rows from the top,
    // left to right), leaving out one that fills the screen.
    void ReachableControls(std::vector<Selectable*>& out);
    // The control the focus ring is on while it shows, else nullptr.
    Selectable* FocusedControl() const;

    // Every graphic that would be drawn, in drawing order.
    void CollectGraphics(std::vector<Graphic*>& out);
    int LastDrawCalls() const { return lastDrawCalls_; }

private:
    void Refresh();
    void HandlePointer();
    void HandlePress(bool down, bool up, bool held);
    void HandleCommands();
    void MoveFocus(Vector2 direction, int step);
    Selectable* ScreenFillingControl();
    void DrawFocusRing();

    Ref<Selectable> pressed_;
    Ref<Selectable> focused_;
    bool ringShown_ = false;
    std::vector<Selectable*> reachable_;
    UIPainter ringPainter_;
    bool pointerOverUI_ = false;
    // Canvas::All() and ModelView::All(), looked up once: walked twice a frame.
    const std::vector<Canvas*>& canvasesLive_;
    const std::vector<ModelView*>& modelViewsLive_;
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
    UIMesh scratch_;
    int lastDrawCalls_ = 0;
};

}  // namespace engine
