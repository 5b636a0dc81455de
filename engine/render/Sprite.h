#pragma once
// A picture to draw: a rectangle of a texture, a pivot, a pixels-per-unit
// scale and a border for slicing (the edges keep their size while the middle
// stretches). PNG files load as sprites (the ".png" loader); a folder may hold
// "sprite-settings.json" naming, per file, its "pixelsPerUnit", "border"
// [left, bottom, right, top] in pixels, "pivot" [x, y] and "filter".

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"
#include "engine/data/Asset.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite : public Asset {
public:
    // A sprite cut from `texture`: `rect` in texture pixels (origin at the
    // bottom-left), `pivot` as a fraction of the rectangle, `border` in
    // pixels. It is kept with the loaded assets until they are unloaded.
    // Throws std::invalid_argument for no texture, a rectangle outside it, or
    // a pixels-per-unit value that is not positive.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f,
                          Vector4 border = {});

    // The ".png" loader: the sprite covers the whole picture.
    static std::unique_ptr<Asset> LoadFile(const std::filesystem::path& file);

    Texture2D* GetTexture() const { return texture_.Get(); }
    Rect GetRect() const { return rect_; }
    Vector2 Pivot() const { return pivot_; }  // 0..1 of the rectangle
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    Vector4 Border() const { return border_; }  // left, bottom, right, top in pixels
    // The natural size in world units: the rectangle over pixels per unit.
    Vector2 Size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // Texture coordinates of the rectangle (0..1, origin bottom-left).
    Vector2 UvMin() const;
    Vector2 UvMax() const;

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

}  // namespace engine
