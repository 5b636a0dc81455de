#pragma once
// A reference to an image asset, possibly empty. Shared, never owned.

#include "engine/render/Sprite.h"
#include "engine/scene/Object.h"

namespace Tollwick::EditorVariables {

using SpriteRef = engine::Ref<engine::Sprite>;

}  // namespace Tollwick::EditorVariables
