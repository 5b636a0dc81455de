/*
 * Answers what size an object asks for by scanning its components for active, enabled layout
 * providers. The minimum, preferred and flexible getters share one scan, Property, handing it the
 * provider method to read; axis 0 picks widths, any other value heights. Nothing is kept between
 * calls, so providers that work out their sizes beforehand must have done so already.
 */
#include "engine/ui/LayoutUtility.h"

#include <climits>

#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutProvider.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

template <class Get>
float Property(const RectTransform& rect, Get get, float fallback) {
    const SceneObject& obj = rect.Owner();
    float best = fallback;
    int bestPriority = INT_MIN;
    for (size_t i = 0; i < obj.ComponentCount(); ++i) {
        Component* c = obj.ComponentAt(i);
        auto* p = dynamic_cast<LayoutProvider*>(c);
        if (!p || !c->IsActiveAndEnabled()) continue;
        const int priority = p->LayoutPriority();
        if (priority < bestPriority) continue;
        const float v = get(*p);
        // Skipped before bestPriority moves, so a provider without a say doesn't silence lower
        // ones: -1 at priority 5 and 40 at priority 0 give 40.
        if (v < 0) continue;
        // A higher priority replaces the value even when it is smaller: 30 at priority 1 beats 80
        // at priority 0, in either component order.
        if (priority > bestPriority) {
            bestPriority = priority;
            best = v;
        } else if (v > best) {
            best = v;
        }
    }
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const LayoutProvider& p) { return p.MinWidth(); }, 0)
                     : Property(
                           rect, [](const LayoutProvider& p) { return p.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float pref = axis == 0 ? Property(
                                       rect, [](const LayoutProvider& p) { return p.PreferredWidth(); }, 0)
                                 : Property(
                                       rect, [](const LayoutProvider& p) { return p.PreferredHeight(); }, 0);
    const float min = GetMinSize(rect, axis);
    // A preferred 20 with a minimum of 50 gives 50, so callers can interpolate from minimum to
    // preferred.
    return pref > min ? pref : min;
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const LayoutProvider& p) { return p.FlexibleWidth(); }, 0)
                     : Property(
                           rect, [](const LayoutProvider& p) { return p.FlexibleHeight(); }, 0);
}

// One provider saying yes is enough; priority plays no part.
bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    const SceneObject& obj = rect.Owner();
    for (size_t i = 0; i < obj.ComponentCount(); ++i) {
        Component* c = obj.ComponentAt(i);
        auto* p = dynamic_cast<LayoutProvider*>(c);
        if (p && c->IsActiveAndEnabled() && p->IgnoreLayout()) return true;
    }
    return false;
}

}  // namespace engine
