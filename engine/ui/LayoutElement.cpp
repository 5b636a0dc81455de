/*
 * Exposes the hand-set sizes to the type registry by name, and marks the layout dirty when the
 * component is enabled or disabled, since its values may then start or stop counting.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

void LayoutElement::OnEnabled() { LayoutRebuilder::MarkLayoutDirtyAt(*this); }
void LayoutElement::OnDisabled() { LayoutRebuilder::MarkLayoutDirtyAt(*this); }

// These are plain fields, so writing one does not by itself mark the layout dirty.
void LayoutElement::Register() {
    TypeRegistry::Register<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight)
        .Field("layoutPriority", &LayoutElement::layoutPriority);
}

}  // namespace engine
