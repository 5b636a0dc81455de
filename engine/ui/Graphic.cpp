/*
 * Finds the rectangle and canvas a drawn element needs, and asks for a new layout when it is
 * turned on or off.
 */
#include "engine/ui/Graphic.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Although const, it may add a component to the owner; OnCreated calls it so this happens up
// front.
RectTransform& Graphic::GetRectTransform() const {
    if (auto* rt = GetComponent<RectTransform>()) return *rt;
    return *Owner().AddComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    Canvas* found = nullptr;
    // Starts at the element's own object, so a canvas beside it counts; the topmost enabled one
    // wins.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) found = c;
    }
    return found;
}

void Graphic::OnCreated() { GetRectTransform(); }
void Graphic::OnEnabled() { LayoutRebuilder::MarkLayoutDirtyAt(*this); }
void Graphic::OnDisabled() { LayoutRebuilder::MarkLayoutDirtyAt(*this); }

void Graphic::Register() {
    TypeRegistry::Register<Graphic>("Graphic")
        .Property("color", &Graphic::GetColor, &Graphic::SetColor)
        .Property("raycastTarget", &Graphic::RaycastTarget, &Graphic::SetRaycastTarget)
        .Method("SetColor", &Graphic::SetColor);
}

}  // namespace engine
