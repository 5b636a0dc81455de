/*
 * Fits root canvases to the screen and keeps the list of enabled ones. Place works out a scale,
 * writes the Transform so that one world unit is one pixel, and drives the rectangle to the
 * screen's size in reference units. For a canvas with no parent it then records a key of
 * everything it used, which lets UpdateRoot skip the work until something differs. Enabling adds a
 * canvas to the shared list and places it at once; disabling or destroying it takes it out.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/data/TypeRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Built on first use, so it exists whenever the first canvas is enabled.
std::vector<Canvas*>& Live() {
    static std::vector<Canvas*> live;
    return live;
}
}  // namespace

template <>
struct EnumNames<Canvas::ScaleMode> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, Canvas::ScaleMode> values[] = {
        {"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize},
        {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}};
};

float Canvas::ScaleFactor() const {
    // A scale of zero or less counts as 1, since Place divides the screen size by the result.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    const ScaleKey key{uiScaleMode, referenceResolution, matchWidthOrHeight,
                       scaleFactor, Screen::Width(),     Screen::Height()};
    if (hasScale_ && key == scaleKey_) return scale_;
    const float w = static_cast<float>(key.width), h = static_cast<float>(key.height);
    float s = 1.0f;
    if (w > 0 && h > 0 && referenceResolution.x > 0 && referenceResolution.y > 0) {
        // Blending logarithms makes doubling and halving weigh the same. With a 1080 x 1920
        // reference on a 2160 x 1920 screen, logW is 1 and logH is 0; a match of 0.5 gives 2^0.5,
        // about 1.41, where a plain average would give 1.5.
        const float logW = std::log2(w / referenceResolution.x);
        const float logH = std::log2(h / referenceResolution.y);
        const float match = Mathf::Clamp01(matchWidthOrHeight);
        s = std::exp2(logW + (logH - logW) * match);
    }
    scaleKey_ = key;
    scale_ = s;
    hasScale_ = true;
    return s;
}

// Disabled canvases above do not count, and this canvas's own enabled state is not looked at.
bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (const Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) return false;
    }
    return true;
}

// Walks all the way up and keeps the last enabled canvas met, so with several nested it returns
// the topmost, not the nearest.
Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) root = c;
    }
    return *root;
}

RectTransform& Canvas::GetRectTransform() {
    if (RectTransform* rt = rect_.Get()) return *rt;
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = Owner().AddComponent<RectTransform>();
    rect_ = rt;
    return *rt;
}

// Needs placement_.transform set first. The values fill PlaceKey by position, so their order must
// follow its declaration, and StillPlaced must compare the same set.
Canvas::PlaceKey Canvas::PlaceKeyNow() const {
    return {placement_.transform->LocalChangeStamp(),
            RectTransform::CanvasRectChanges(),
            BitsOf<uint64_t>(referenceResolution),
            Screen::Width(),
            Screen::Height(),
            uiScaleMode,
            BitsOf<uint32_t>(matchWidthOrHeight),
            BitsOf<uint32_t>(scaleFactor)};
}

// Out of line and out of the way: most frames it is not called at all.
[[gnu::cold]] void Canvas::Place() {
    // Cleared before the early return, so a canvas that has become nested does not go on counting
    // as placed.
    placement_.placed = false;
    Transform& t = GetTransform();
    const Transform* parent = t.Parent();
    if (parent && !IsRootCanvas()) return;
    const float s = ScaleFactor();
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const Vector3 centre{w * 0.5f, h * 0.5f, 0};
    if (!parent) {
        // Nothing above: its own values are its place on the screen.
        if (t.LocalRotation() != Quaternion::identity) t.SetLocalRotation(Quaternion::identity);
        const Vector3 ls{s, s, 1};
        if (t.LocalScale() != ls) t.SetLocalScale(ls);
        if (t.LocalPosition() != centre) t.SetLocalPosition(centre);
    } else {
        if (t.Rotation() != Quaternion::identity) t.SetRotation(Quaternion::identity);
        const Vector3 ps = parent->LossyScale();
        // Divides out the parent's scale: for s = 2 under a parent scaled by 4, the local scale is
        // 0.5. A parent axis of zero cannot be undone, so the value is left as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        const Vector3 ls{div(s, ps.x), div(s, ps.y), div(1.0f, ps.z)};
        if (t.LocalScale() != ls) t.SetLocalScale(ls);
        if (t.Position() != centre) t.SetPosition(centre);
    }
    GetRectTransform().DriveFromCanvas({w / s, h / s});
    // Keyed after the writes above: they are this canvas's own.
    placement_.transform = &t;
    // Under a parent, a move higher up leaves this transform's own stamp alone and the key would
    // miss it, so such a canvas is placed again on each update.
    placement_.placed = !parent;
    if (placement_.placed) placement_.key = PlaceKeyNow();
}

// The live list itself, not a copy: enabling or disabling a canvas while walking it invalidates
// the iterators.
const std::vector<Canvas*>& Canvas::All() { return Live(); }

void Canvas::RootsInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Live()) {
        if (c->IsRootCanvas()) out.push_back(c);
    }
    // Insertion sort: stable, and unlike std::stable_sort it never allocates
    // (this runs every frame, over a handful of canvases).
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        // The strict comparison keeps equal orders as they were enabled: A(1), B(0), C(1) becomes
        // B, A, C.
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

void Canvas::OnCreated() { GetRectTransform(); }

void Canvas::OnEnabled() {
    Live().push_back(this);
    // Forces a full placement even if the old key still matches; the layout is marked dirty only
    // after the rectangle has its size.
    placement_.placed = false;
    UpdateRoot();
    LayoutRebuilder::MarkLayoutDirty();
}

void Canvas::OnDisabled() { std::erase(Live(), this); }

// Freed without its hooks (a batch given up halfway): never left behind in the list.
Canvas::~Canvas() { std::erase(Live(), this); }

void Canvas::Register() {
    TypeRegistry::Register<Canvas>("Canvas")
        .Field("uiScaleMode", &Canvas::uiScaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
