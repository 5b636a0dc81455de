/*
 * Hooks the UI into the engine's shared registries: a process-wide reset for pending layout marks,
 * the Font asset type with its file loader, and then the component types, which register
 * themselves through their own static Register. LinearLayoutGroup comes before
 * VerticalLayoutGroup, which derives from it; keep a base ahead of its derived types when adding
 * one.
 */
#include "engine/ui/UITypes.h"

#include <fmt/format.h>

#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/ui/ModelView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/StateExitHook.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

void RegisterUITypes() {
    // Marks left by an engine that is gone mean nothing to the next one.
    Engine::AddProcessReset("ui layout", [] { LayoutRebuilder::Forget(); });
    TypeRegistry::Register<Font>("Font");
    // FromFile reports failure by a null result and a message. The loader turns that into a
    // DataError carrying the file's path, so callers see an exception and never a null font.
    Resources::RegisterLoader(".ttf", [](const std::filesystem::path& file) -> std::unique_ptr<Asset> {
        std::string error;
        auto font = Font::FromFile(file, error);
        if (!font) throw DataError(file.string(), "", fmt::format("cannot read the font: {}", error));
        // FromFile builds the object itself, so its registered type is attached here.
        font->SetType(TypeRegistry::Of<Font>());
        return font;
    });
    RectTransform::Register();
    Canvas::Register();
    Graphic::Register();
    Image::Register();
    Text::Register();
    Selectable::Register();
    Button::Register();
    Toggle::Register();
    LayoutGroup::Register();
    LinearLayoutGroup::Register();
    HorizontalLayoutGroup::Register();
    VerticalLayoutGroup::Register();
    GridLayoutGroup::Register();
    ContentSizeFitter::Register();
    LayoutElement::Register();
    StateExitHook::Register();
    Animator::Register();
    ModelView::Register();
}

}  // namespace engine
