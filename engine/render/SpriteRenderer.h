#pragma once
// A sprite standing in the world, in the object's XY plane facing -Z.
// Simple draws it at its natural size; sliced stretches it to `Size()`
// keeping its borders, so its drawn size can be set freely.

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/data/Codec.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(Kind::Sprite) {}

    Color color = Color::white;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    bool flipX = false;
    bool flipY = false;

    Sprite* GetSprite() const { return sprite_.Get(); }
    // A new sprite in simple mode also takes the sprite's size as drawn size.
    void SetSprite(Sprite* s);
    // The drawn size in units: the sprite's own in simple mode, the set one
    // in sliced mode.
    Vector2 Size() const;
    void SetSize(Vector2 size) { size_ = size; }

    Bounds LocalBounds() const override;

    // Four corners (or 9 x 4 when sliced) in the object's space with their
    // texture coordinates, bottom-left, bottom-right, top-right, top-left per
    // quad. Returns how many quads were written (at most 9).
    struct Corner {
        Vector2 position;
        Vector2 uv;
    };
    int BuildQuads(Corner* out) const;

    void OnCreated() override;

private:
    Ref<Sprite> sprite_;
    Vector2 size_;
    friend void RegisterRenderTypes();
};

template <>
struct EnumNames<SpriteDrawMode> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, SpriteDrawMode> values[] = {{"Simple", SpriteDrawMode::Simple},
                                                                        {"Sliced", SpriteDrawMode::Sliced}};
};

}  // namespace engine
