#include "engine/render/Renderer.h"

#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Never freed: a renderer freed during exit may still take itself out.
std::vector<Renderer*>& List() {
    static auto* list = new std::vector<Renderer*>();
    return *list;
}
}  // namespace

const std::vector<Renderer*>& Renderer::AllEnabled() { return List(); }

Bounds Renderer::WorldBounds() const { return LocalBounds().Transformed(GetTransform().LocalToWorldMatrix()); }

Renderer::~Renderer() { Unlist(); }

void Renderer::OnEnabled() {
    static unsigned long long seq = 0;
    if (listSlot_ >= 0) return;
    enableSeq_ = ++seq;
    listSlot_ = int(List().size());
    List().push_back(this);
}

void Renderer::OnDisabled() { Unlist(); }

void Renderer::Unlist() {
    if (listSlot_ < 0) return;
    auto& list = List();
    // Swap the last one into the hole: O(1), order does not matter.
    Renderer* last = list.back();
    list[size_t(listSlot_)] = last;
    last->listSlot_ = listSlot_;
    list.pop_back();
    listSlot_ = -1;
}

}  // namespace engine
