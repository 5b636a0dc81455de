/*
 * Turns a sprite, or a plain coloured rectangle when there is none, into quads and triangles for
 * the UI mesh, and tells the layout how large the image would like to be. BuildMesh chooses the
 * path by type: Sliced with a border becomes a grid of up to nine quads, Filled a cut quad or a
 * fan, and the rest one quad. PixelsPerUnit is the common scale, dividing both the preferred sizes
 * and the sliced borders. Changing the sprite or the type marks the layout dirty, since both feed
 * the preferred size.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

template <>
struct EnumNames<Image::Type> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, Image::Type> values[] = {
        {"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}};
};
template <>
struct EnumNames<Image::FillMethod> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, Image::FillMethod> values[] = {
        {"Horizontal", Image::FillMethod::Horizontal},
        {"Vertical", Image::FillMethod::Vertical},
        {"Radial360", Image::FillMethod::Radial360}};
};

Sprite* Image::GetSprite() const { return sprite_.Get(); }
void Image::SetSpriteRef(Ref<Sprite> s) { SetSprite(s.Get()); }

void Image::SetSprite(Sprite* sprite) {
    // Setting the same sprite again costs no layout pass.
    if (sprite_.Get() == sprite) return;
    sprite_ = sprite;
    LayoutRebuilder::MarkLayoutDirtyAt(*this);
}

void Image::SetType(Type t) {
    type_ = t;
    LayoutRebuilder::MarkLayoutDirtyAt(*this);
}

// NaN fails every comparison and would slip past range tests such as those in BuildFilled, so it
// becomes 0, which draws nothing when filled.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount); }

void Image::SetPixelsPerUnitMultiplier(float m) {
    // std::fmax returns the other operand when one is NaN, so without the test a NaN would end as
    // 0.01 and not as the neutral 1. The floor keeps the factor above zero, because PixelsPerUnit
    // is used as a divisor.
    pixelsPerUnitMultiplier_ = std::isnan(m) ? 1.0f : std::fmax(0.01f, m);
}

// A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels take
// 32 UI units. With no canvas, or a reference that is not positive, 100 stands in, which keeps the
// division valid.
float Image::PixelsPerUnit() const {
    const Sprite* sp = sprite_.Get();
    float reference = 100;
    if (const Canvas* c = GetCanvas(); c && c->referencePixelsPerUnit > 0) reference = c->referencePixelsPerUnit;
    const float spritePpu = sp ? sp->PixelsPerUnit() : 100.0f;
    return spritePpu / reference * pixelsPerUnitMultiplier_;
}

// A sliced image asks only for its left and right borders, as the middle can stretch to nothing:
// borders of 12 and 12 at a scale of 2 ask for 12 units. Without a sprite the answer is 0, which
// still counts as a size, unlike a negative value.
float Image::PreferredWidth() const {
    const Sprite* sp = sprite_.Get();
    if (!sp) return 0;
    const Vector4 b = sp->Border();
    return type_ == Type::Sliced ? (b.x + b.z) / PixelsPerUnit() : sp->GetRect().width / PixelsPerUnit();
}

float Image::PreferredHeight() const {
    const Sprite* sp = sprite_.Get();
    if (!sp) return 0;
    const Vector4 b = sp->Border();
    // In the border, y is the bottom and w the top.
    return type_ == Type::Sliced ? (b.y + b.w) / PixelsPerUnit() : sp->GetRect().height / PixelsPerUnit();
}

UITexture Image::Texture() const { return {sprite_.Get(), nullptr}; }

// With preserveAspect the sprite keeps its proportions, shrunk into the
// rectangle towards the pivot.
Rect Image::DrawnRect(Rect r) const {
    const Sprite* sp = sprite_.Get();
    // Empty rectangles go back unchanged here, and empty sprites below, because their sizes would
    // become divisors.
    if (!preserveAspect_ || !sp || r.width <= 0 || r.height <= 0) return r;
    const Rect sr = sp->GetRect();
    if (sr.width <= 0 || sr.height <= 0) return r;
    const Vector2 pivot = GetRectTransform().Pivot();
    const float spriteRatio = sr.width / sr.height;
    const float rectRatio = r.width / r.height;
    // The sprite is wider in proportion, so the width stays and the height shrinks. A 200x100
    // sprite in a 100x100 rectangle gets height 50, and a pivot of 0.5 moves it up by 25; a pivot
    // of 0 would leave it on the bottom edge.
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::BuildMesh(UIMesh& out) {
    const Rect r = GetRectTransform().GetRect();
    const Sprite* sp = sprite_.Get();
    const Vector2 uvMin = sp ? sp->UvMin() : Vector2{0, 0};
    const Vector2 uvMax = sp ? sp->UvMax() : Vector2{1, 1};
    switch (type_) {
        case Type::Sliced:
            // With no sprite or no border there is nothing to slice, and the plain quad below is
            // used. BuildSliced dereferences the sprite without a test, so this check has to come
            // first.
            if (sp && sp->Border() != Vector4{}) {
                BuildSliced(out, r);
                return;
            }
            break;
        case Type::Filled: BuildFilled(out, DrawnRect(r)); return;
        case Type::Simple: break;
    }
    // A Sliced image that fell through still covers its whole rectangle; preserveAspect does not
    // apply to it.
    const Rect d = type_ == Type::Simple ? DrawnRect(r) : r;
    if (d.width == 0 || d.height == 0) return;
    out.AddQuad(d.Min(), d.Max(), uvMin, uvMax, GetColor());
}

// Four cut lines per axis, once as positions and once as texture coordinates, give three columns
// and three rows; each cell is drawn from the same indices in both.
void Image::BuildSliced(UIMesh& out, Rect r) const {
    const Sprite& sp = *sprite_.Get();
    const Vector4 bpx = sp.Border();  // left, bottom, right, top, in sprite pixels
    const float ppu = PixelsPerUnit();
    float l = bpx.x / ppu, b = bpx.y / ppu, rt = bpx.z / ppu, t = bpx.w / ppu;
    // A rectangle smaller than its borders shrinks them in proportion.
    if (l + rt > r.width && l + rt > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and just
        // meet. The middle column then has no width and is skipped in the loop.
        const float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const Vector2 uvMin = sp.UvMin(), uvMax = sp.UvMax();
    const Rect sr = sp.GetRect();
    // Texture distance per sprite pixel. The texture cuts use the unscaled borders, so a shrunken
    // corner still shows its whole piece of the sprite.
    const float du = sr.width > 0 ? (uvMax.x - uvMin.x) / sr.width : 0;
    const float dv = sr.height > 0 ? (uvMax.y - uvMin.y) / sr.height : 0;
    const float xs[4] = {r.XMin(), r.XMin() + l, r.XMax() - rt, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + b, r.YMax() - t, r.YMax()};
    const float us[4] = {uvMin.x, uvMin.x + bpx.x * du, uvMax.x - bpx.z * du, uvMax.x};
    const float vs[4] = {uvMin.y, uvMin.y + bpx.y * dv, uvMax.y - bpx.w * dv, uvMax.y};
    const Color c = GetColor();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter_) continue;
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            out.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
    }
}

// Horizontal and vertical fills cut the quad and its texture range by the same fraction, so the
// picture is uncovered rather than squeezed.
void Image::BuildFilled(UIMesh& out, Rect r) const {
    if (fillAmount_ <= 0 || r.width == 0 || r.height == 0) return;
    const Sprite* sp = sprite_.Get();
    Vector2 uvMin = sp ? sp->UvMin() : Vector2{0, 0};
    Vector2 uvMax = sp ? sp->UvMax() : Vector2{1, 1};
    const Color c = GetColor();
    const float f = fillAmount_;
    switch (fillMethod_) {
        case FillMethod::Horizontal: {
            Rect d = r;
            float u0 = uvMin.x, u1 = uvMax.x;
            d.width = r.width * f;
            // Origin 1 anchors the far side, any other value the near one. With width 200, amount
            // 0.25 and texture range 0 to 1, the quad starts 150 from the left and u0 becomes
            // 0.75.
            if (fillOrigin_ == 1) {
                d.x = r.XMax() - d.width;
                u0 = u1 - (uvMax.x - uvMin.x) * f;
            } else {
                u1 = u0 + (uvMax.x - uvMin.x) * f;
            }
            out.AddQuad(d.Min(), d.Max(), {u0, uvMin.y}, {u1, uvMax.y}, c);
            return;
        }
        case FillMethod::Vertical: {
            Rect d = r;
            float v0 = uvMin.y, v1 = uvMax.y;
            d.height = r.height * f;
            // As in the horizontal case, the far edge here being the top.
            if (fillOrigin_ == 1) {
                d.y = r.YMax() - d.height;
                v0 = v1 - (uvMax.y - uvMin.y) * f;
            } else {
                v1 = v0 + (uvMax.y - uvMin.y) * f;
            }
            out.AddQuad(d.Min(), d.Max(), {uvMin.x, v0}, {uvMax.x, v1}, c);
            return;
        }
        case FillMethod::Radial360: BuildRadial(out, r, uvMin, uvMax); return;
    }
}

// A fan from the centre. Angles are measured with the rectangle mapped onto
// a square, so a quarter of the amount always fills a quarter of the
// rectangle whatever its proportions; the fan's outer points lie on the
// rectangle's edge, with a point at every corner the sweep passes.
void Image::BuildRadial(UIMesh& out, Rect r, Vector2 uvMin, Vector2 uvMax) const {
    const Color c = GetColor();
    auto toRect = [&](Vector2 n) {  // n in [-1, 1]^2
        const float fx = (n.x + 1) * 0.5f, fy = (n.y + 1) * 0.5f;
        return std::pair<Vector2, Vector2>{{r.x + r.width * fx, r.y + r.height * fy},
                                           {uvMin.x + (uvMax.x - uvMin.x) * fx, uvMin.y + (uvMax.y - uvMin.y) * fy}};
    };
    auto edgePoint = [](float degrees) {
        const float a = degrees * Mathf::Deg2Rad;
        const float cx = std::cos(a), cy = std::sin(a);
        // Dividing by the larger part pushes the point from the circle out to the square's edge:
        // at 45 degrees both parts are about 0.707 and the result is (1, 1). The larger part is
        // never below that, so the division holds.
        const float m = std::fmax(std::fabs(cx), std::fabs(cy));
        return Vector2{cx / m, cy / m};
    };
    // A full turn is the whole rectangle, so one quad replaces the fan.
    if (fillAmount_ >= 1) {
        out.AddQuad(r.Min(), r.Max(), uvMin, uvMax, c);
        return;
    }
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3, the left side, and the index stays within the table.
    const float start = kStart[((fillOrigin_ % 4) + 4) % 4];
    const float dir = fillClockwise_ ? -1.0f : 1.0f;
    const float sweep = 360.0f * fillAmount_;

    const auto [cp, cuv] = toRect({0, 0});
    // All triangles of the fan share this vertex.
    const uint32_t centre = out.AddVertex(cp, cuv, c);
    auto add = [&](Vector2 n) {
        const auto [p, uv] = toRect(n);
        return out.AddVertex(p, uv, c);
    };
    uint32_t prev = add(edgePoint(start));
    // Corners sit at odd multiples of 45 degrees; visit those inside the sweep in order.
    const float first = fillClockwise_ ? std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f
                                       : std::ceil((start - 45.0f) / 90.0f) * 90.0f + 45.0f;
    // From the bottom (-90) clockwise with amount 0.5, first is -135. Corners -135 and -225 have
    // travelled 45 and 135 and are added; -315 has travelled 225, past the sweep of 180, and ends
    // the loop. With the closing point at the top that makes three triangles.
    for (float corner = first;; corner += dir * 90.0f) {
        const float travelled = (corner - start) * dir;
        if (travelled <= 0) continue;
        // A corner exactly at the end is left to the closing point below; adding it here too would
        // make a triangle without area.
        if (travelled >= sweep) break;
        const uint32_t v = add(edgePoint(corner));
        out.AddTriangle(centre, prev, v);
        prev = v;
    }
    const uint32_t last = add(edgePoint(start + dir * sweep));
    out.AddTriangle(centre, prev, last);
}

void Image::Register() {
    // Properties go through the setters, so values set by name get the same clamping and layout
    // marks as those set from code.
    TypeRegistry::Register<Image>("Image")
        .Base<Graphic>()
        .Property("sprite", &Image::SpriteRef, &Image::SetSpriteRef)
        .Property("type", &Image::GetType, &Image::SetType)
        .Property("preserveAspect", &Image::PreserveAspect, &Image::SetPreserveAspect)
        .Property("fillCenter", &Image::FillCenter, &Image::SetFillCenter)
        .Property("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod)
        .Property("fillOrigin", &Image::FillOrigin, &Image::SetFillOrigin)
        .Property("fillClockwise", &Image::FillClockwise, &Image::SetFillClockwise)
        .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
        .Property("pixelsPerUnitMultiplier", &Image::PixelsPerUnitMultiplier, &Image::SetPixelsPerUnitMultiplier)
        .Method("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace engine
