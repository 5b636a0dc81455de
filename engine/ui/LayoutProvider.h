#pragma once
// What a UI element asks of the layout around it: its minimum, preferred and
// flexible sizes. A negative value has no say; of several providers on one
// object the highest priority wins, and among equals the largest value.

namespace engine {

class LayoutProvider {
public:
    virtual ~LayoutProvider() = default;

    // Called children first, before the sizes along that axis are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}

    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    virtual int LayoutPriority() const { return 0; }
    // Whether the parent's layout group should leave this object alone.
    virtual bool IgnoreLayout() const { return false; }
};

}  // namespace engine
