#pragma once
// A text label: TrueType text in a colour, size and alignment inside its
// rectangle, wrapped at the rectangle's width unless it overflows. It asks
// the layout for its text's size, so fitters and groups can follow it.
// Measuring needs no GPU; glyph bitmaps come from the font's atlas for the
// size the label has on screen.

#include <string>

#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutProvider.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Font;

class Text final : public Graphic, public LayoutProvider {
public:
    enum class FontStyle { Normal, Bold };
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    // Room for a line from the start: a label first given its text when
    // its panel shows (at the run's end) then grows nothing.
    Text() { text_.reserve(31); }
    ~Text() override;

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text);
    // The font set on the label, or the shipped one in the label's style.
    Font* GetFont() const;
    void SetFont(Font* font);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    HorizontalOverflow GetHorizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalOverflow o);
    VerticalOverflow GetVerticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalOverflow o);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);
    void SetColor(Color c) override;

    // The text's width on one line, and its height wrapped at the current
    // rectangle width, in UI units.
    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;
    int LineCount() const;

    void BuildMesh(UIMesh& out) override;
    UITexture Texture() const override;

    void OnEnabled() override;

    static void Register();

private:
    Ref<Font> FontRef() const { return font_; }
    void SetFontRef(Ref<Font> f);
    void Changed();
    float ScreenScale() const;

    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow_ = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow_ = VerticalOverflow::Overflow;
    float lineSpacing_ = 1;

    // Measures and the drawn mesh, kept until something they depend on
    // changes. Measuring and drawing lay out on layouts shared by every
    // label, so a panel's labels shown for the first time grow none of their
    // own.
    static TextLayout& Measure();
    static TextLayout& DrawLayout();
    mutable float preferredWidth_ = -1;
    mutable float heightForWidth_ = -1, preferredHeight_ = 0;
    UIMesh mesh_;
    FontAtlas* meshAtlas_ = nullptr;
    bool meshValid_ = false;
    unsigned meshGeneration_ = 0;
    Vector2 meshSize_;
    int meshPixels_ = 0;
};

}  // namespace engine
