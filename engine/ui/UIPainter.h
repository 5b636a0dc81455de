#pragma once
// Immediate 2D drawing in screen pixels (origin bottom-left) for overlays
// that are not made of scene objects: filled and rounded rectangles and text
// in the shipped font. Shapes are gathered in call order and drawn by Flush
// (or when the painter goes away, or before the UI's shared page starts
// over), over everything drawn before; without a GL context they are only
// gathered, so what would be drawn can be checked.

#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UITexture.h"

namespace engine {

class UIPainter final : private UIAtlas::Listener {
public:
    UIPainter();
    ~UIPainter();
    UIPainter(const UIPainter&) = delete;
    UIPainter& operator=(const UIPainter&) = delete;

    void FillRect(Rect r, Color color);
    // Corners rounded with `radius` pixels (at most half the shorter side).
    void RoundedRect(Rect r, float radius, Color color);
    // The ring that shows which button keys and pads would press: dark
    // outside, white inside, so it shows on a light panel and on the dark
    // track alike; `width` pixels each, just outside `r`.
    void FocusRing(Rect r, float width);
    // Its width on this screen.
    static float FocusRingWidth();
    // Text of `size` pixels per em, aligned inside `r`, wrapped at its width
    // when `wrap` is set.
    void DrawText(std::string_view text, Rect r, float size, Color color,
                  TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false, bool wrap = true);
    // Width and height of a text, on one line when wrapWidth is 0.
    static Vector2 MeasureText(std::string_view text, float size, bool bold = false, float wrapWidth = 0);

    // Draws everything gathered (when a GL context is current) and starts afresh.
    void Flush();
    // What has been gathered since the last Flush, in screen pixels.
    const UIMesh& Gathered() const { return mesh_; }

private:
    struct Run {
        UITexture texture;
        size_t firstVertex;
        size_t firstIndex;
    };
    void StartRun(UITexture texture);
    // Sends what is gathered to the screen (with a GL context) and forgets it.
    void DrawGathered();
    // Glyphs gathered so far would read a page that is about to go.
    void BeforeAtlasStartsOver() override;

    UIMesh mesh_;
    UIMesh scratch_;
    std::vector<Run> runs_;
    TextLayout layout_;
};

}  // namespace engine
