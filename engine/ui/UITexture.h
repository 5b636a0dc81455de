#pragma once
// What a UI mesh's uvs refer to: nothing (plain colour), a sprite's texture,
// or a font atlas (coverage only, tinted by the vertex colour).

namespace engine {

class Sprite;
class FontAtlas;

struct UITexture {
    const Sprite* sprite = nullptr;
    FontAtlas* atlas = nullptr;

    bool operator==(const UITexture&) const = default;
};

}  // namespace engine
