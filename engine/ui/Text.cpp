/*
 * Lays out a string in a font, reports the size it wants and supplies its glyph quads for drawing.
 * Measured sizes and the finished mesh are cached separately: setters that can alter the size go
 * through Changed, which drops both and marks the layout dirty, while those that alter only the
 * look drop just the mesh. BuildMesh reuses its mesh until the text, the rectangle's size, the
 * pixel size or the font atlas changes. Measuring and drawing each use a layout object shared by
 * the labels of a thread.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

template <>
struct EnumNames<Text::FontStyle> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, Text::FontStyle> values[] = {{"Normal", Text::FontStyle::Normal},
                                                                         {"Bold", Text::FontStyle::Bold}};
};
template <>
struct EnumNames<Text::HorizontalOverflow> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, Text::HorizontalOverflow> values[] = {
        {"Wrap", Text::HorizontalOverflow::Wrap}, {"Overflow", Text::HorizontalOverflow::Overflow}};
};
template <>
struct EnumNames<Text::VerticalOverflow> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, Text::VerticalOverflow> values[] = {
        {"Truncate", Text::VerticalOverflow::Truncate}, {"Overflow", Text::VerticalOverflow::Overflow}};
};

namespace {
constexpr int kMaxPixelSize = 512;
}

void Text::Changed() {
    // -1 marks a cached size as unknown; the next read measures again.
    preferredWidth_ = -1;
    heightForWidth_ = -1;
    meshValid_ = false;
    LayoutRebuilder::MarkLayoutDirtyAt(*this);
}

void Text::SetText(const std::string& text) {
    // Writing the same text every frame costs no layout pass and no new mesh.
    if (text == text_) return;
    text_ = text;
    Changed();
}

Font* Text::GetFont() const {
    if (Font* f = font_.Get()) return f;
    // The style picks between the default fonts only; a font set on the label is returned whatever
    // the style.
    return Font::Default(fontStyle_ == FontStyle::Bold);
}

void Text::SetFontRef(Ref<Font> f) { SetFont(f.Get()); }

void Text::SetFont(Font* font) {
    font_ = font;
    Changed();
}

void Text::SetFontSize(int size) {
    if (size < 0) size = 0;
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed();
}

void Text::SetFontStyle(FontStyle style) {
    fontStyle_ = style;
    Changed();
}

void Text::SetAlignment(TextAnchor a) {
    alignment_ = a;
    // Alignment moves glyphs inside the rectangle without changing the size asked for, so no
    // layout pass is needed.
    meshValid_ = false;
}

void Text::SetHorizontalOverflow(HorizontalOverflow o) {
    horizontalOverflow_ = o;
    Changed();
}

void Text::SetVerticalOverflow(VerticalOverflow o) {
    verticalOverflow_ = o;
    meshValid_ = false;
}

void Text::SetLineSpacing(float s) {
    lineSpacing_ = s;
    Changed();
}

void Text::SetColor(Color c) {
    if (c == GetColor()) return;
    Graphic::SetColor(c);
    // The colour is written into the quads, so they must be built again, but the measured sizes
    // still hold.
    meshValid_ = false;
}

namespace {

// Meshes of labels that have gone (a scene left), kept for the labels of
// the next: a panel first shown in play then draws into room already made.
constexpr size_t kSpareMeshes = 64;
std::vector<UIMesh>& SpareMeshes() {
    thread_local std::vector<UIMesh> spares;
    return spares;
}

}  // namespace

// Hands the mesh's storage to the spare list of this thread, from which BuildMesh takes it. Meshes
// without storage are not worth keeping, and beyond 64 the rest are simply freed. Reserving the
// whole list at the first use keeps later push_backs from reallocating it.
Text::~Text() {
    std::vector<UIMesh>& spares = SpareMeshes();
    if (mesh_.Capacity() == 0 || spares.size() >= kSpareMeshes) return;
    if (spares.capacity() == 0) spares.reserve(kSpareMeshes);
    mesh_.Clear();
    spares.push_back(std::move(mesh_));
}

// One layout serves every label on the thread, so a result must be read before another label
// measures. DrawLayout has its own, which keeps measuring from overwriting lines that are being
// drawn.
TextLayout& Text::Measure() {
    thread_local TextLayout shared;
    return shared;
}

TextLayout& Text::DrawLayout() {
    thread_local TextLayout shared;
    return shared;
}

float Text::PreferredWidth() const {
    if (preferredWidth_ >= 0) return preferredWidth_;
    const Font* font = GetFont();
    if (!font || text_.empty()) return preferredWidth_ = 0;
    TextLayout& measure = Measure();
    // Built without wrapping: the preferred width is what the text takes if no line has to break
    // for lack of room.
    measure.Build(*font, text_, {static_cast<float>(fontSize_), lineSpacing_, false, 0});
    return preferredWidth_ = measure.Width();
}

float Text::PreferredHeight() const {
    const float width = GetRectTransform().Size().x;
    // The height depends on where lines wrap, so it is cached for one width. The width must be
    // settled before this is read, which is why horizontal layout comes first; a label going from
    // 200 to 150 wide is measured again.
    if (heightForWidth_ == width) return preferredHeight_;
    const Font* font = GetFont();
    heightForWidth_ = width;
    if (!font || text_.empty()) return preferredHeight_ = 0;
    TextLayout& measure = Measure();
    measure.Build(
        *font, text_,
        {static_cast<float>(fontSize_), lineSpacing_, horizontalOverflow_ == HorizontalOverflow::Wrap, width});
    return preferredHeight_ = measure.Height();
}

int Text::LineCount() const {
    const Font* font = GetFont();
    if (!font || text_.empty()) return 0;
    TextLayout& measure = Measure();
    measure.Build(*font, text_,
                  {static_cast<float>(fontSize_), lineSpacing_, horizontalOverflow_ == HorizontalOverflow::Wrap,
                   GetRectTransform().Size().x});
    heightForWidth_ = -1;
    return static_cast<int>(measure.Lines().size());
}

// Glyphs are rendered at the canvas's scale only: a label that an animation
// grows or shrinks stretches its quads instead of asking for an atlas per size.
float Text::ScreenScale() const {
    if (const Canvas* c = GetCanvas()) return c->ScaleFactor();
    // Without a canvas the object's own vertical scale stands in: -2 gives 2, and 0 falls back to
    // 1 so the glyph size doesn't collapse.
    const float s = std::fabs(GetTransform().LossyScale().y);
    return s > 0 ? s : 1.0f;
}

// The atlas chosen by the last BuildMesh, so ask after building; it is null when there was nothing
// to draw.
UITexture Text::Texture() const { return {nullptr, meshAtlas_}; }

void Text::BuildMesh(UIMesh& out) {
    Font* font = GetFont();
    if (!font || text_.empty() || fontSize_ <= 0) {
        // Clearing the atlas also keeps the old mesh from matching in the reuse check below.
        meshAtlas_ = nullptr;
        return;
    }
    const Rect r = GetRectTransform().GetRect();
    const float size = static_cast<float>(fontSize_);
    // Size 24 at scale 1.5 asks for 36-pixel glyphs; 400 at scale 2 would be 800 and is held to
    // 512. The quads still use the unrounded size, so the limit costs sharpness, not room.
    const int pixels = std::clamp(static_cast<int>(std::lround(size * ScreenScale())), 1, kMaxPixelSize);
    FontAtlas& atlas = font->Atlas(pixels);
    // meshValid_ covers changes made through the setters; the other checks catch what happens
    // outside them: another font atlas, an atlas that started over, a resized rectangle or a new
    // canvas scale.
    if (meshValid_ && meshAtlas_ == &atlas && meshGeneration_ == atlas.Generation() && meshSize_ == r.Size() &&
        meshPixels_ == pixels) {
        out.Append(mesh_);
        return;
    }
    TextLayout& layout = DrawLayout();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Read before the glyphs are added: 4 here and 5 afterwards means that earlier quads point
        // at places the atlas has given up. The second attempt begins with a cleared mesh, and the
        // limit of two keeps a text too big for the atlas from looping forever.
        const unsigned generation = atlas.Generation();
        mesh_.Clear();
        layout.Build(*font, text_, {size, lineSpacing_, horizontalOverflow_ == HorizontalOverflow::Wrap, r.width});
        // A quad a glyph: the mesh takes its room once, not a step at a time,
        // from a label that has gone when there is one.
        if (std::vector<UIMesh>& spares = SpareMeshes(); mesh_.Capacity() == 0 && !spares.empty()) {
            mesh_ = std::move(spares.back());
            spares.pop_back();
        }
        mesh_.Reserve(layout.Glyphs().size());
        layout.AppendQuads(atlas, size, r, alignment_, verticalOverflow_ == VerticalOverflow::Truncate, GetColor(),
                           mesh_);
        // A full atlas that started over moved earlier glyphs: once more.
        if (atlas.Generation() == generation) break;
    }
    meshAtlas_ = &atlas;
    meshGeneration_ = atlas.Generation();
    meshSize_ = r.Size();
    meshPixels_ = pixels;
    meshValid_ = true;
    out.Append(mesh_);
}

void Text::OnEnabled() {
    Graphic::OnEnabled();
    // The first draw after enabling builds the mesh from current values.
    meshValid_ = false;
}

void Text::Register() {
    // Properties go through the setters, so values set by name clear the caches and mark the
    // layout as direct calls do.
    TypeRegistry::Register<Text>("Text")
        .Base<Graphic>()
        .Property("text", &Text::GetText, &Text::SetText)
        .Property("font", &Text::FontRef, &Text::SetFontRef)
        .Property("fontSize", &Text::FontSize, &Text::SetFontSize)
        .Property("fontStyle", &Text::GetFontStyle, &Text::SetFontStyle)
        .Property("alignment", &Text::Alignment, &Text::SetAlignment)
        .Property("horizontalOverflow", &Text::GetHorizontalOverflow, &Text::SetHorizontalOverflow)
        .Property("verticalOverflow", &Text::GetVerticalOverflow, &Text::SetVerticalOverflow)
        .Property("lineSpacing", &Text::LineSpacing, &Text::SetLineSpacing)
        .Method("SetText", &Text::SetText)
        .Method("SetFontSize", &Text::SetFontSize);
}

}  // namespace engine
