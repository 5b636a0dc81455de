#pragma once
// What every drawn thing shares: a place in the list the render system
// walks, bounds in the world, and an order among see-through things. Only
// the list is touched by the hooks; nothing here uses GL, so renderers hold
// their data headless too.

#include <vector>

#include "engine/render/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Component {
public:
    enum class Kind { Mesh, Sprite, Particles };

    // See-through things draw by this first (lower first), then far to near.
    int sortingOrder = 0;

    Kind GetKind() const { return kind_; }
    // In the object's own space.
    virtual Bounds LocalBounds() const = 0;
    // The box around the renderer in the world.
    virtual Bounds WorldBounds() const;

    // Every enabled renderer on an active object (unordered).
    static const std::vector<Renderer*>& AllEnabled();
    // Rises each time a renderer is enabled: ties in drawing order go to the
    // one enabled first.
    unsigned long long EnableSequence() const { return enableSeq_; }

    ~Renderer() override;
    void OnEnabled() override;
    void OnDisabled() override;

protected:
    explicit Renderer(Kind kind) : kind_(kind) {}

private:
    void Unlist();
    Kind kind_;
    int listSlot_ = -1;
    unsigned long long enableSeq_ = 0;
};

}  // namespace engine
