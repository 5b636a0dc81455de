#pragma once
// Layout passes. A pass over a subtree first asks every provider for its
// sizes, children first, then lets every controller set rectangles, parents
// first: horizontally over the whole subtree, then vertically.
//
// Changes that can move things mark the layout dirty; the UI system runs the
// passes that are due before it draws. A change to one element (its text, its
// rectangle, a child coming or going) needs a pass only from the topmost
// layout group that reads its sizes, so a score label that changes every few
// frames costs a pass over itself, not over every canvas. Changes that can
// move everything (a canvas coming or going) mark every canvas. Game code
// that reads sizes right after a change forces one at once.

#include <array>

#include "engine/scene/Object.h"

namespace engine {

class Component;
class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    // Every root canvas needs a pass.
    static void MarkLayoutDirty();
    // The sizes or the children of this element changed (none: every canvas).
    static void MarkLayoutDirty(RectTransform* changed);
    // This element of `owner` changed, or one of its children came or went.
    static void MarkLayoutDirtyAt(const Component& owner);
    // This element is going away: its parent's layout must do without it.
    static void MarkParentLayoutDirty(const Component& leaving);
    static bool IsLayoutDirty() { return dirty_ || pendingCount_ > 0; }
    // The passes that marks since the last call asked for.
    static void RebuildDirtyCanvases();
    // Where a pass must start for a change to `changed`: the topmost of the
    // unbroken chain of layout groups above it, or the element itself; none
    // when no enabled canvas holds it.
    static RectTransform* LayoutRootOf(RectTransform& changed);
    // Drops every mark.
    static void Forget();

private:
    static void Rebuild(RectTransform& root);
    static void RebuildAll();
    static void RebuildPending();
    static bool Compact();
    static constexpr int kMaxPending = 16;  // more in one frame: every canvas
    static inline bool dirty_ = false;
    static inline bool rebuilding_ = false;
    static inline std::array<Ref<RectTransform>, kMaxPending> pending_{};
    static inline int pendingCount_ = 0;
};

}  // namespace engine
