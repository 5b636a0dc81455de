#pragma once
// An image: a sprite (or plain colour) drawn in a UI rectangle. Simple
// stretches it over the rectangle; Sliced keeps the sprite's border at its
// size and stretches the middle, the border shrinking with a larger
// pixels-per-unit multiplier (rounded corners get smaller); Filled shows only
// part of it, left to right, bottom to top or round a full circle, as the
// fill amount (kept within 0..1) says.

#include "engine/core/Rect.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutProvider.h"

namespace engine {

class Sprite;

class Image final : public Graphic, public LayoutProvider {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.

    Sprite* GetSprite() const;
    void SetSprite(Sprite* sprite);
    Type GetType() const { return type_; }
    void SetType(Type t);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }
    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool on) { fillCenter_ = on; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) { fillOrigin_ = o; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on) { fillClockwise_ = on; }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    float PixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m);
    // Sprite pixels per UI unit: the sprite's own over the canvas reference,
    // times the multiplier.
    float PixelsPerUnit() const;

    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;

    void BuildMesh(UIMesh& out) override;
    UITexture Texture() const override;

    static void Register();

private:
    Ref<Sprite> SpriteRef() const { return sprite_; }
    void SetSpriteRef(Ref<Sprite> s);
    Rect DrawnRect(Rect r) const;
    void BuildSliced(UIMesh& out, Rect r) const;
    void BuildFilled(UIMesh& out, Rect r) const;
    void BuildRadial(UIMesh& out, Rect r, Vector2 uvMin, Vector2 uvMax) const;

    Ref<Sprite> sprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    float pixelsPerUnitMultiplier_ = 1;
};

}  // namespace engine
