#pragma once
// Something that sets rectangles during a layout pass: a layout group sets its
// children, a content-size fitter its own object. Horizontal runs over the
// whole tree before vertical, so heights can follow widths (wrapped text).

namespace engine {

class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Controllers of their own rectangle run before those of their children.
    virtual bool ControlsSelf() const { return false; }
};

}  // namespace engine
