/*
 * Decides how large a sprite is drawn and turns it into textured quads. LocalBounds and BuildQuads
 * both start from Size and put the pivot at the object's origin, so the box matches what is drawn.
 * BuildQuads lays cut lines along each axis, mirrors the texture coordinates if asked, then writes
 * one quad per cell between neighbouring lines.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SpriteRenderer::SetSprite(Sprite* s) {
    sprite_ = s;
    // Keeping size_ in step means that a later switch to sliced mode starts from this sprite's
    // natural size.
    if (s && drawMode == SpriteDrawMode::Simple) size_ = s->Size();
}

Vector2 SpriteRenderer::Size() const {
    const Sprite* s = sprite_.Get();
    if (drawMode == SpriteDrawMode::Simple && s) return s->Size();
    return size_;
}

void SpriteRenderer::OnCreated() {
    // Loaded in sliced mode without a size: start from the sprite's own.
    if (const Sprite* s = sprite_.Get(); s && size_ == Vector2::zero) size_ = s->Size();
}

Bounds SpriteRenderer::LocalBounds() const {
    const Sprite* s = sprite_.Get();
    const Vector2 size = Size();
    const Vector2 pivot = s ? s->Pivot() : Vector2(0.5f, 0.5f);
    // A 2 x 1 sprite with a centred pivot spans -1..1 by -0.5..0.5.
    const Vector2 lo{-pivot.x * size.x, -pivot.y * size.y};
    return Bounds::FromMinMax({lo.x, lo.y, 0}, {lo.x + size.x, lo.y + size.y, 0});
}

// `out` needs room for 36 corners when sliced, and 4 otherwise. Without a sprite, or with a zero
// size on either axis, nothing is written.
int SpriteRenderer::BuildQuads(Corner* out) const {
    const Sprite* s = sprite_.Get();
    if (!s) return 0;
    const Vector2 size = Size();
    if (size.x == 0 || size.y == 0) return 0;
    const Vector2 pivot = s->Pivot();
    const Vector2 uv0 = s->UvMin(), uv1 = s->UvMax();
    const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;

    // Cut lines across: positions and texture coordinates, 2 or 4 of each.
    float xs[4], us[4], ys[4], vs[4];
    int nx = 2, ny = 2;
    xs[0] = x0;
    us[0] = uv0.x;
    ys[0] = y0;
    vs[0] = uv0.y;
    const Vector4 b = s->Border();
    // A sprite with no border has nothing to keep, so sliced mode then stretches a single quad.
    const bool sliced = drawMode == SpriteDrawMode::Sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0);
    if (sliced) {
        const float ppu = s->PixelsPerUnit();
        const Rect r = s->GetRect();
        const float du = (uv1.x - uv0.x) / r.width, dv = (uv1.y - uv0.y) / r.height;
        // Borders in units; when the drawn size is smaller than both borders
        // together, they shrink in proportion and the middle vanishes.
        float l = b.x / ppu, rt = b.z / ppu, bt = b.y / ppu, t = b.w / ppu;
        const float ax = std::fabs(size.x), ay = std::fabs(size.y);
        // Borders of 0.3 and 0.1 on a width of 0.2 give k = 0.5, so they become 0.15 and 0.05 and
        // their cut lines meet.
        if (l + rt > ax && l + rt > 0) {
            const float k = ax / (l + rt);
            l *= k;
            rt *= k;
        }
        if (bt + t > ay && bt + t > 0) {
            const float k = ay / (bt + t);
            bt *= k;
            t *= k;
        }
        // A negative size runs the other way from x0, so the borders must step that way too: size
        // -2 with a centred pivot goes from 1 to -1, and a left border of 0.25 cuts at 0.75.
        const float sx = size.x < 0 ? -1.0f : 1.0f, sy = size.y < 0 ? -1.0f : 1.0f;
        xs[1] = x0 + l * sx;
        xs[2] = x0 + size.x - rt * sx;
        // Texture cuts use the full pixel border even when the drawn one shrank, so a squeezed
        // edge shows its whole art, only smaller.
        us[1] = uv0.x + b.x * du;
        us[2] = uv1.x - b.z * du;
        ys[1] = y0 + bt * sy;
        ys[2] = y0 + size.y - t * sy;
        vs[1] = uv0.y + b.y * dv;
        vs[2] = uv1.y - b.w * dv;
        nx = ny = 4;
    }
    xs[nx - 1] = x0 + size.x;
    us[nx - 1] = uv1.x;
    ys[ny - 1] = y0 + size.y;
    vs[ny - 1] = uv1.y;
    if (flipX) {
        // Mirrors within the sprite's own range, so neighbours in a shared texture stay out: in
        // 0.25..0.75, 0.25 becomes 0.75. Positions do not change.
        for (int i = 0; i < nx; ++i) us[i] = uv0.x + uv1.x - us[i];
    }
    if (flipY) {
        for (int i = 0; i < ny; ++i) vs[i] = uv0.y + uv1.y - vs[i];
    }

    int quads = 0;
    for (int j = 0; j + 1 < ny; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;  // a border squeezed to nothing
            Corner* q = out + quads * 4;
            q[0] = {{xs[i], ys[j]}, {us[i], vs[j]}};
            q[1] = {{xs[i + 1], ys[j]}, {us[i + 1], vs[j]}};
            q[2] = {{xs[i + 1], ys[j + 1]}, {us[i + 1], vs[j + 1]}};
            q[3] = {{xs[i], ys[j + 1]}, {us[i], vs[j + 1]}};
            ++quads;
        }
    }
    return quads;
}

}  // namespace engine
