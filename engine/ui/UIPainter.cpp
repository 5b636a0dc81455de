/*
 * Gathers coloured rectangles, rounded shapes and text into one mesh in call order, and draws them
 * later in a single pass. Each shape first names its texture, which either extends the last run or
 * opens a new one, and drawing then walks the runs so that later shapes land on top. Text is built
 * in a scratch mesh and copied over once its glyph places are settled. A restart of the shared
 * page can force the gathered mesh out early, so nothing may hold vertex or index numbers across a
 * call that reserves glyphs.
 */
#include "engine/ui/UIPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

// The page is made first, so it outlives every painter listening to it.
UIPainter::UIPainter() { UIAtlas::Shared().AddListener(this); }

UIPainter::~UIPainter() {
    Flush();
    // The page keeps a bare pointer to this painter, so it must be taken off the list before the
    // object dies.
    UIAtlas::Shared().RemoveListener(this);
}

void UIPainter::BeforeAtlasStartsOver() {
    // The scene's UI draws its own batch; painting in the middle of it would end it.
    if (!UIRenderer::Shared().Drawing()) DrawGathered();
}

void UIPainter::StartRun(UITexture texture) {
    UIAtlas::Shared().Generation();  // a new context starts the page over before anything is gathered
    if (!runs_.empty() && runs_.back().texture == texture) return;
    runs_.push_back({texture, mesh_.Vertices().size(), mesh_.Indices().size()});
}

void UIPainter::FillRect(Rect r, Color color) {
    if (r.width <= 0 || r.height <= 0) return;
    Screen::CoverEdge(r, color);
    StartRun({});
    mesh_.AddQuad(r.Min(), r.Max(), {0, 0}, {1, 1}, color);
}

void UIPainter::RoundedRect(Rect r, float radius, Color color) {
    if (r.width <= 0 || r.height <= 0) return;
    // A 100 x 40 box asked for radius 30 gets 20; the side strips below then have zero height.
    radius = std::fmin(std::fmax(radius, 0.0f), std::fmin(r.width, r.height) * 0.5f);
    if (radius < 0.5f) {
        FillRect(r, color);
        return;
    }
    StartRun({});
    // A cross of two rectangles, and a quarter disc in each corner.
    mesh_.AddQuad({r.x + radius, r.y}, {r.XMax() - radius, r.YMax()}, {0, 0}, {1, 1}, color);
    // The side strips stop short of the corners and the middle one, so a translucent colour is not
    // blended twice.
    mesh_.AddQuad({r.x, r.y + radius}, {r.x + radius, r.YMax() - radius}, {0, 0}, {1, 1}, color);
    mesh_.AddQuad({r.XMax() - radius, r.y + radius}, {r.XMax(), r.YMax() - radius}, {0, 0}, {1, 1}, color);
    const int segments = std::max(4, static_cast<int>(std::ceil(radius / 2.0f)));
    // Counterclockwise from the top right, matching the quarter turn that starts at q * 90
    // degrees.
    const Vector2 centres[4] = {{r.XMax() - radius, r.YMax() - radius},
                                {r.x + radius, r.YMax() - radius},
                                {r.x + radius, r.y + radius},
                                {r.XMax() - radius, r.y + radius}};
    for (int q = 0; q < 4; ++q) {
        const uint32_t c = mesh_.AddVertex(centres[q], {0.5f, 0.5f}, color);
        uint32_t prev = 0;
        for (int i = 0; i <= segments; ++i) {
            const float a =
                (static_cast<float>(q) + static_cast<float>(i) / static_cast<float>(segments)) * Mathf::PI * 0.5f;
            const uint32_t v = mesh_.AddVertex(
                {centres[q].x + std::cos(a) * radius, centres[q].y + std::sin(a) * radius}, {0.5f, 0.5f}, color);
            if (i > 0) mesh_.AddTriangle(c, prev, v);
            prev = v;
        }
    }
}

void UIPainter::DrawText(std::string_view text, Rect r, float size, Color color, TextAnchor alignment, bool bold,
                         bool wrap) {
    Font* font = Font::Default(bold);
    if (!font || text.empty() || size <= 0) return;
    FontAtlas& atlas = font->Atlas(std::clamp(static_cast<int>(std::lround(size)), 1, 512));
    // Adding glyphs may start the page over, which voids the uvs already in the scratch mesh. A
    // changed generation shows this, and the text is laid out once more on the fresh page.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const unsigned generation = atlas.Generation();
        scratch_.Clear();
        layout_.Build(*font, text, {size, 1, wrap, r.width});
        layout_.AppendQuads(atlas, size, r, alignment, false, color, scratch_);
        if (atlas.Generation() == generation) break;
    }
    // Opened only now, because a restart during the loop may have emptied the runs.
    StartRun({nullptr, &atlas});
    mesh_.Append(scratch_);
}

Vector2 UIPainter::MeasureText(std::string_view text, float size, bool bold, float wrapWidth) {
    Font* font = Font::Default(bold);
    if (!font || text.empty()) return {0, 0};
    TextLayout layout;
    layout.Build(*font, text, {size, 1, wrapWidth > 0, wrapWidth});
    return {layout.Width(), layout.Height()};
}

void UIPainter::FocusRing(Rect r, float w) {
    auto frame = [&](Rect f, Color c) {
        FillRect({f.x, f.y, f.width, w}, c);
        FillRect({f.x, f.YMax() - w, f.width, w}, c);
        // The sides leave out the corners that the top and bottom bars already cover.
        FillRect({f.x, f.y + w, w, f.height - 2 * w}, c);
        FillRect({f.XMax() - w, f.y + w, w, f.height - 2 * w}, c);
    };
    const Rect inner{r.x - w, r.y - w, r.width + 2 * w, r.height + 2 * w};
    frame({inner.x - w, inner.y - w, inner.width + 2 * w, inner.height + 2 * w}, Color{0.05f, 0.06f, 0.12f, 1});
    frame(inner, Color::white);
}

float UIPainter::FocusRingWidth() {
    // A 1080-pixel shorter side gives 4, 720 gives 3, and small screens stay at 2.
    return std::max(2.0f, std::round(float(std::min(Screen::Width(), Screen::Height())) / 270.0f));
}

void UIPainter::Flush() {
    DrawGathered();
    // Cleared here and not in DrawGathered, which can run while DrawText is still filling the
    // scratch mesh.
    scratch_.Clear();
}

void UIPainter::DrawGathered() {
    if (!mesh_.Empty() && UIRenderer::Available()) {
        UIRenderer& r = UIRenderer::Shared();
        r.Begin(Screen::Width(), Screen::Height());
        // Each run owns a stretch of the vertices and of the indices.
        const size_t nv = mesh_.Vertices().size(), ni = mesh_.Indices().size();
        for (size_t i = 0; i < runs_.size(); ++i) {
            const Run& run = runs_[i];
            // A run ends where the next begins: after one rectangle, text starts at vertex 4 and
            // index 6.
            const size_t vEnd = i + 1 < runs_.size() ? runs_[i + 1].firstVertex : nv;
            const size_t iEnd = i + 1 < runs_.size() ? runs_[i + 1].firstIndex : ni;
            r.DrawRange(mesh_, run.firstVertex, vEnd - run.firstVertex, run.firstIndex, iEnd - run.firstIndex,
                        run.texture, Color::white, nullptr);
        }
        r.End();
    }
    // Dropped even when nothing could be drawn, so shapes don't pile up without a context.
    mesh_.Clear();
    runs_.clear();
}

}  // namespace engine
