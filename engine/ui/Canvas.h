#pragma once
// A screen-space canvas: the root of a UI tree, drawn over the scene. Its
// rectangle covers the screen in reference units: with ScaleWithScreenSize
// a phone's 1080 x 1920 reference is scaled to the real screen, matching its
// width (0), its height (1) or a blend of both in log space. World space
// under a root canvas is screen pixels, origin bottom-left.

#include <cstdint>
#include <vector>

#include "engine/core/Bits.h"
#include "engine/core/Vector2.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;               // the scale with ConstantPixelSize
    float referencePixelsPerUnit = 100;  // sprite pixels that make one UI unit
    int sortingOrder = 0;                // higher canvases draw later, on top

    // Reference units to screen pixels, as applied now.
    float ScaleFactor() const;
    // No canvas above this one: it owns the screen.
    bool IsRootCanvas() const;
    // The canvas that draws this one (itself when it is a root).
    Canvas& RootCanvas();
    RectTransform& GetRectTransform();

    // Sizes and places a root canvas on the screen as it is now.
    void UpdateRoot() {
        if (!StillPlaced()) Place();
    }

    // Every enabled canvas, roots and nested, in the order they were enabled.
    static const std::vector<Canvas*>& All();
    // The enabled root canvases by sorting order (stable), drawn in this order.
    static void RootsInDrawOrder(std::vector<Canvas*>& out);

    ~Canvas() override;
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    static void Register();

private:
    // The scale for the screen and settings it was last worked out for:
    // two logarithms and a power are not worth paying twice a frame.
    struct ScaleKey {
        ScaleMode mode;
        Vector2 reference;
        float match, constant;
        int width, height;
        bool operator==(const ScaleKey&) const = default;
    };
    // What a root canvas with nothing above was last placed from: while the
    // screen, the settings, its own Transform and every canvas rectangle are
    // as they were, placing it again would write what is already there.
    // Settings are kept as bits: equal bits, equal placement.
    struct PlaceKey {
        unsigned long long transformStamp, rectChanges;
        uint64_t reference;
        int width, height;
        ScaleMode mode;
        uint32_t match, constant;
    };
    // Where and from what this canvas was last placed. A canvas given another
    // one's state (a recycled clone reset to its template) starts unplaced:
    // the Transform held is the owner's own, never the other's.
    struct Placement {
        PlaceKey key{};
        Transform* transform = nullptr;
        bool placed = false;
        Placement() = default;
        Placement(const Placement&) {}
        Placement& operator=(const Placement&) {
            placed = false;
            transform = nullptr;
            return *this;
        }
    };
    void Place();
    PlaceKey PlaceKeyNow() const;
    // Asked twice a frame of every canvas, so kept to plain compares.
    bool StillPlaced() const {
        const PlaceKey& k = placement_.key;
        const Transform* t = placement_.transform;
        return placement_.placed && !t->Parent() && k.transformStamp == t->LocalChangeStamp() &&
               k.rectChanges == RectTransform::CanvasRectChanges() && k.width == Screen::Width() &&
               k.height == Screen::Height() && k.reference == BitsOf<uint64_t>(referenceResolution) &&
               k.match == BitsOf<uint32_t>(matchWidthOrHeight) && k.constant == BitsOf<uint32_t>(scaleFactor) &&
               k.mode == uiScaleMode;
    }
    Ref<RectTransform> rect_;  // looked up once: asked for twice a frame
    Placement placement_;
    mutable ScaleKey scaleKey_{};
    mutable float scale_ = 0;
    mutable bool hasScale_ = false;
};

}  // namespace engine
