// The UI lays out again only what a change reaches: over runs, their ends
// and reloads of the game scene, every frame's layout must be what a pass
// over every canvas would give.

#include <vector>

#include "RunFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "game/run/Autoplayer.h"
#include "game/progress/PlayerProgress.h"

namespace {

// Plays the game with a tapping bot and, after each frame, takes two snapshots of where the rects
// stand: one after rebuilding what is dirty, one after marking the layout dirty and rebuilding
// again. Collect walks a canvas depth first into Placed records and Layout joins the root
// canvases' lists, so index i means the same rect in both as long as the tree stays as it is
// between them.
struct Placed {
    const engine::RectTransform* rect;
    engine::Vector2 anchoredPosition, sizeDelta, anchorMin, anchorMax;
    engine::Vector3 localPosition;
    // Compares the pointer and the floats exactly, with no tolerance, so even a rounding
    // difference between the two passes counts.
    bool operator==(const Placed&) const = default;
};

void Collect(const engine::Transform& t, std::vector<Placed>& out) {
    if (const auto* rt = t.Owner().GetComponent<engine::RectTransform>()) {
        out.push_back(
            {rt, rt->AnchoredPosition(), rt->SizeDelta(), rt->AnchorMin(), rt->AnchorMax(), t.LocalPosition()});
    }
    for (const engine::Transform* c : t.Children()) Collect(*c, out);
}

std::vector<Placed> Layout() {
    std::vector<Placed> out;
    for (engine::Canvas* c : engine::Canvas::All()) {
        // A nested canvas is reached through its root's children; starting from it as well would
        // list its rects twice.
        if (c->IsRootCanvas()) Collect(c->GetTransform(), out);
    }
    return out;
}

}  // namespace

TEST_F(RunTest, EveryFramesLayoutIsWhatAWholePassGives) {
    Autoplayer autoplayer(Autoplayer::Settings{.missEvery = 6});
    eng.AddSystem(&autoplayer);
    Load();
    int differing = 0;
    for (int frame = 0; frame < 6000 && differing < 5; ++frame) {
        Frame();
        // What the next frame's start would lay out, then everything.
        engine::LayoutRebuilder::RebuildDirtyCanvases();
        const std::vector<Placed> scoped = Layout();
        engine::LayoutRebuilder::MarkLayoutDirty();
        engine::LayoutRebuilder::RebuildDirtyCanvases();
        const std::vector<Placed> whole = Layout();
        ASSERT_EQ(scoped.size(), whole.size());
        for (size_t i = 0; i < scoped.size(); ++i) {
            if (scoped[i] == whole[i]) continue;
            // Counts frames, not rects, because the loop breaks at the first difference; five such
            // frames end the test.
            ++differing;
            ADD_FAILURE() << "frame " << frame << ": " << scoped[i].rect->Owner().Name() << " at ("
                          << scoped[i].localPosition.x << ", " << scoped[i].localPosition.y << ") size ("
                          << scoped[i].sizeDelta.x << ", " << scoped[i].sizeDelta.y << "), a whole pass puts it at ("
                          << whole[i].localPosition.x << ", " << whole[i].localPosition.y << ") size ("
                          << whole[i].sizeDelta.x << ", " << whole[i].sizeDelta.y << ")";
            break;
        }
    }
    EXPECT_GE(PlayerProgress::GamesPlayed(), 2) << "runs ended and the scene came again";
}
