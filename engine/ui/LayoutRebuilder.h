#pragma once
// Layout passes. A pass over a subtree first asks every provider for its
// sizes, children first, then lets every controller set rectangles, parents
// first: horizontally over the whole subtree, then vertically.
//
// Changes that can move things (text, sizes, children coming and going) mark
// the layout dirty; the UI system runs a pass over every canvas before it
// draws. Game code that reads sizes right after a change forces one at once.

namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    static void MarkLayoutDirty();
    static bool IsLayoutDirty() { return dirty_; }
    // A pass over every root canvas, when something marked the layout dirty.
    static void RebuildDirtyCanvases();

private:
    static void Rebuild(RectTransform& root);
    static inline bool dirty_ = false;
    static inline bool rebuilding_ = false;
};

}  // namespace engine
