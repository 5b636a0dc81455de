/*
 * Layout groups, fitters and grids are checked by building small trees of rectangles, running a
 * rebuild and comparing positions with sums worked out by hand. Some tests force the rebuild at
 * once; others change something and let Frame do it, which also shows that layout settles before
 * rendering. The scoped tests count the passes that reach two neighbouring panels, to show that a
 * change is laid out where it matters and not beside it. They then run a full pass and require
 * that it moves nothing, so skipped work cannot hide a stale rectangle.
 */
#include <functional>
#include <vector>

#include "UIFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Sets a label's text during OnUpdate of a chosen frame, as game code does.
class Relabel : public engine::Component {
public:
    engine::Text* label = nullptr;
    long long atFrame = 0;
    std::string text;
    void OnUpdate() override {
        // Equality, not a threshold, makes the change happen in a single frame, so the label is
        // not set again in later ones.
        if (engine::Time::FrameCount() == atFrame) label->SetText(text);
    }
};

// Reads a rectangle's width while the frame renders.
class WidthAtRender : public engine::EngineSystem {
public:
    RectTransform* rect = nullptr;
    // A width of -1 cannot come from a real layout, so a probe that was never rendered fails the
    // comparison.
    float width = -1;
    void OnRender() override { width = rect->WorldRect().width; }
    int RenderOrder() const override { return 150; }
};

Vector2 TopLeft(const RectTransform& rt) {
    // Corner 1 is the top left. World y grows upwards, so callers that want a distance from the
    // top of the 1920 high screen subtract it from 1920.
    Vector3 c[4];
    rt.GetWorldCorners(c);
    return {c[1].x, c[1].y};
}

}  // namespace

class FitterTest : public UITest {
protected:
    void SetUp() override {
        engine::TypeRegistry::Register<Relabel>("Relabel");
        auto* canvas = MakeCanvas();
        // The pivot is at the middle of the left edge, so a change of width moves the right edge
        // and leaves the left one in place.
        container = MakeRect(canvas, "GemsBox", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {100, 40}, {0, 0.5f});
        auto* group = container->Owner().AddComponent<engine::HorizontalLayoutGroup>();
        // Left and right padding add 20 to the width, top and bottom 8 to the height. These are
        // the constants the fitter tests add to the label's preferred size.
        group->padding = {10, 10, 4, 4};
        // The group sizes the label from its preferred size and does not stretch it. Together with
        // the fitter below, the container's size then follows from the text alone.
        group->childControlWidth = group->childControlHeight = true;
        group->childForceExpandWidth = group->childForceExpandHeight = false;
        auto* fitter = container->Owner().AddComponent<engine::ContentSizeFitter>();
        fitter->horizontalFit = fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        label = MakeRect(&container->Owner(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0})
                    ->Owner()
                    .AddComponent<engine::Text>();
        label->SetFontSize(48);
        label->SetText("7");
        // One frame settles the short text first, so each test starts from a container that
        // already fits "7" and has to change.
        Frame();
    }
    RectTransform* container = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(FitterTest, ContainerFollowsItsTextAtOnceWhenRebuilt) {
    EXPECT_NEAR(container->Size().x, label->PreferredWidth() + 20, 1e-3);
    label->SetText("1234567");
    // No frame runs between the new text and the checks, so the rebuild alone has to measure the
    // text and resize the container.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*container);
    EXPECT_NEAR(container->Size().x, label->PreferredWidth() + 20, 1e-3);
    EXPECT_NEAR(container->Size().y, label->PreferredHeight() + 8, 1e-3);
    // The label fills the container inside its padding.
    EXPECT_NEAR(label->GetRectTransform().WorldRect().x, container->WorldRect().x + 10, 1e-3);
}

TEST_F(FitterTest, ContainerFollowsTextChangedDuringTheFrameBeforeItIsDrawn) {
    auto* relabel = engine.CreateObject("Relabel")->AddComponent<Relabel>();
    relabel->label = label;
    // The next frame is the one the single Frame call below runs, so text change, layout and
    // render all fall within it.
    relabel->atFrame = engine.FrameCount() + 1;
    relabel->text = "99999";
    WidthAtRender probe;
    probe.rect = container;
    engine.AddSystem(&probe);
    Frame();
    // This guards the width check: had the text stayed "7", the container would still fit it and
    // the next line would pass for the wrong reason.
    EXPECT_EQ(label->GetText(), "99999");
    EXPECT_NEAR(probe.width, label->PreferredWidth() + 20, 1e-3);
}

TEST_F(UITest, VerticalGroupStacksChildrenFromTheTop) {
    auto* canvas = MakeCanvas();
    // The column is 300 by 600, with its top left corner at the screen's top left, (0, 1920).
    RectTransform* column = MakeRect(canvas, "Column", {0, 1}, {0, 1}, {0, -600}, {300, 0}, {0, 1});
    auto* group = column->Owner().AddComponent<engine::VerticalLayoutGroup>();
    group->padding = {5, 5, 5, 5};
    group->spacing = 10;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    const float heights[] = {50, 80, 30};
    std::vector<RectTransform*> kids;
    for (float h : heights) {
        kids.push_back(MakeRect(&column->Owner(), "Row", {0, 0}, {0, 0}, {0, 0}, {100, h}));
    }
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    // Expected tops run downwards from the padding: 1915, then 1915 - 50 - 10 = 1855, then 1855 -
    // 80 - 10 = 1765.
    float y = 1920 - 5;
    for (size_t i = 0; i < kids.size(); ++i) {
        const Vector2 tl = TopLeft(*kids[i]);
        EXPECT_NEAR(tl.x, 5, 1e-3) << i;
        EXPECT_NEAR(tl.y, y, 1e-3) << i;
        y -= heights[i] + 10;
    }
    // Three rows have two gaps between them, so the total is 190. It is less than the column's own
    // 600, which shows that the preferred height comes from the content.
    EXPECT_NEAR(group->PreferredHeight(), 5 + 50 + 10 + 80 + 10 + 30 + 5, 1e-3);
}

TEST_F(UITest, HorizontalGroupSharesItsWidthByFlexibleSize) {
    auto* canvas = MakeCanvas();
    RectTransform* row = MakeRect(canvas, "Row", {0, 0}, {0, 0}, {0, 0}, {420, 100}, {0, 0});
    auto* group = row->Owner().AddComponent<engine::HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = false;
    RectTransform* a = MakeRect(&row->Owner(), "A", {0, 0}, {0, 0}, {0, 0}, {10, 10});
    RectTransform* b = MakeRect(&row->Owner(), "B", {0, 0}, {0, 0}, {0, 0}, {10, 10});
    auto* ea = a->Owner().AddComponent<engine::LayoutElement>();
    ea->preferredWidth = 100;
    auto* eb = b->Owner().AddComponent<engine::LayoutElement>();
    eb->preferredWidth = 100;
    // The two preferred widths and the gap use 210 of the 420. B alone is flexible and takes the
    // other 210, giving it 310, and it starts at 100 + 10 = 110.
    eb->flexibleWidth = 1;
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
    EXPECT_NEAR(a->Size().x, 100, 1e-3);
    EXPECT_NEAR(b->Size().x, 310, 1e-3);
    EXPECT_NEAR(b->WorldRect().x, 110, 1e-3);
    EXPECT_NEAR(b->Size().y, 100, 1e-3);
    // A child that ignores layout keeps its own place.
    ea->ignoreLayout = true;
    // With A out of the layout, B moves to 0 rather than 10: an ignored child leaves no gap
    // behind.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
    EXPECT_NEAR(b->WorldRect().x, 0, 1e-3);
}

struct GridCase {
    engine::GridLayoutGroup::Constraint constraint;
    // How many cells are made; child below is the zero-based index of the one whose place is
    // checked, so it must be less than count.
    int count;
    engine::GridLayoutGroup::Corner corner;
    engine::GridLayoutGroup::StartAxis axis;
    int child;
    Vector2 offset;  // of the child's top-left from the group's top-left, y downwards
};

class GridTable : public UITest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTable, CellsFillFromTheStartCornerAlongTheStartAxis) {
    const GridCase& c = GetParam();
    auto* canvas = MakeCanvas();
    // The box is 340 by 400 at the screen's top left, so offsets from the group equal offsets from
    // the screen corner.
    RectTransform* box = MakeRect(canvas, "Grid", {0, 1}, {0, 1}, {0, -400}, {340, 0}, {0, 1});
    auto* grid = box->Owner().AddComponent<engine::GridLayoutGroup>();
    // With the spacing, columns repeat every 110 and rows every 60. Three columns take 320 of the
    // 340, and a fourth would not fit.
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    grid->constraint = c.constraint;
    // Two rows or three columns, by constraint. The flexible case gets 3 as well, but there the
    // width of 340 also leads to three columns.
    grid->constraintCount = c.constraint == engine::GridLayoutGroup::Constraint::FixedRowCount ? 2 : 3;
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    std::vector<RectTransform*> cells;
    // Cells start as 1 by 1, so the size checks at the end pass only if the grid resized them.
    for (int i = 0; i < c.count; ++i) cells.push_back(MakeRect(&box->Owner(), "Cell", {0, 0}, {0, 0}, {0, 0}, {1, 1}));
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*box);
    const Vector2 tl = TopLeft(*cells[size_t(c.child)]);
    EXPECT_NEAR(tl.x, c.offset.x, 1e-3);
    EXPECT_NEAR(1920 - tl.y, c.offset.y, 1e-3);
    EXPECT_NEAR(cells[0]->Size().x, 100, 1e-3);
    EXPECT_NEAR(cells[0]->Size().y, 50, 1e-3);
}

using G = engine::GridLayoutGroup;
// In three columns, child 4 is in row 1, column 1, at (110, 60), and child 6 opens row 2 at (0,
// 120). From the upper right, child 0 takes the third column at 220, measured within the 320 wide
// block of cells and not the 340 box. From the lower left it starts in the last of three rows, at
// 120. With two rows filled downwards, child 3 is again at (110, 60).
INSTANTIATE_TEST_SUITE_P(
    Layout, GridTable,
    ::testing::Values(
        GridCase{G::Constraint::FixedColumnCount, 7, G::Corner::UpperLeft, G::StartAxis::Horizontal, 4, {110, 60}},
        GridCase{G::Constraint::FixedColumnCount, 7, G::Corner::UpperLeft, G::StartAxis::Horizontal, 6, {0, 120}},
        GridCase{G::Constraint::FixedColumnCount, 7, G::Corner::UpperRight, G::StartAxis::Horizontal, 0, {220, 0}},
        GridCase{G::Constraint::FixedColumnCount, 7, G::Corner::LowerLeft, G::StartAxis::Horizontal, 0, {0, 120}},
        GridCase{G::Constraint::FixedRowCount, 5, G::Corner::UpperLeft, G::StartAxis::Vertical, 3, {110, 60}},
        GridCase{G::Constraint::Flexible, 5, G::Corner::UpperLeft, G::StartAxis::Horizontal, 3, {0, 60}}));

namespace {

// Counts the passes that reach its object.
class PassCounter : public engine::Component, public engine::LayoutController {
public:
    int passes = 0;
    // Only the horizontal half counts, so a pass that runs both halves adds one and not two.
    void SetLayoutHorizontal() override { ++passes; }
    void SetLayoutVertical() override {}
};

struct Placed {
    engine::Vector2 anchoredPosition, sizeDelta;
    engine::Vector3 localPosition;
    // The comparison is exact, with no tolerance, so a pass that shifts a value even slightly is
    // noticed.
    bool operator==(const Placed&) const = default;
};

// Parents come before their children, in sibling order, so two snapshots of an unchanged tree line
// up index by index. An object without a rectangle adds no entry, but its children are still
// visited.
void Collect(const engine::Transform& t, std::vector<Placed>& out) {
    if (const auto* rt = t.Owner().GetComponent<RectTransform>()) {
        out.push_back({rt->AnchoredPosition(), rt->SizeDelta(), t.LocalPosition()});
    }
    for (const engine::Transform* c : t.Children()) Collect(*c, out);
}

}  // namespace

// A panel fitted to a column of rows, each row a label and an icon, beside
// a panel the changes never reach.
class ScopedPassTest : public UITest {
protected:
    void SetUp() override {
        canvas = MakeCanvas();
        // The starting size of 10 by 10 is a placeholder: the fitter replaces it with the column's
        // preferred size. The panel's width follows its widest row and its height the sum of the
        // rows.
        panel = MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {0, 1});
        auto* column = panel->Owner().AddComponent<engine::VerticalLayoutGroup>();
        column->childControlWidth = column->childControlHeight = true;
        column->childForceExpandWidth = column->childForceExpandHeight = false;
        auto* fitter = panel->Owner().AddComponent<engine::ContentSizeFitter>();
        fitter->horizontalFit = fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        // The counter sits on the same object as the column and the fitter, so it goes up when a
        // pass reaches the panel itself, not merely one of its rows.
        panelPasses = panel->Owner().AddComponent<PassCounter>();
        for (int i = 0; i < 20; ++i) {
            RectTransform* row = MakeRect(&panel->Owner(), "Row", {0, 0}, {0, 0}, {0, 0}, {10, 10});
            auto* g = row->Owner().AddComponent<engine::HorizontalLayoutGroup>();
            g->spacing = 6;
            g->childControlWidth = g->childControlHeight = true;
            g->childForceExpandWidth = g->childForceExpandHeight = false;
            auto* label = MakeRect(&row->Owner(), "Label", {0, 0}, {0, 0}, {0, 0}, {10, 10})
                              ->Owner()
                              .AddComponent<engine::Text>();
            label->SetFontSize(40);
            label->SetText("row");
            labels.push_back(label);
            RectTransform* icon = MakeRect(&row->Owner(), "Icon", {0, 0}, {0, 0}, {0, 0}, {10, 10});
            auto* e = icon->Owner().AddComponent<engine::LayoutElement>();
            // A fixed icon size means that a row's width varies with its label alone: label width
            // + 6 + 30.
            e->preferredWidth = e->preferredHeight = 30;
            icons.push_back(icon);
        }
        // This neighbour has neither group nor fitter and shares just the canvas with the panel,
        // so a pass that reaches it has spread too far.
        RectTransform* other = MakeRect(canvas, "Other", {0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0});
        otherPasses = other->Owner().AddComponent<PassCounter>();
        // The first layout happens here, so the counts the tests take as their starting point do
        // not include building the tree.
        Frame();
    }

    // What a pass over the whole canvas would change, if anything.
    void ExpectWholePassChangesNothing() {
        // The first snapshot holds what the scoped passes left behind. After everything is marked
        // dirty and rebuilt, the second must equal it, or some rectangle was missed.
        std::vector<Placed> scoped, whole;
        Collect(canvas->GetTransform(), scoped);
        engine::LayoutRebuilder::MarkLayoutDirty();
        engine::LayoutRebuilder::RebuildDirtyCanvases();
        Collect(canvas->GetTransform(), whole);
        // The sizes must match before the loop indexes both lists with one counter.
        ASSERT_EQ(scoped.size(), whole.size());
        for (size_t i = 0; i < scoped.size(); ++i) EXPECT_TRUE(scoped[i] == whole[i]) << "rectangle " << i;
    }

public:
    // Public, like the fields below, because the lambdas in the table of changes are not members
    // and get the fixture by reference.
    void Destroy(engine::SceneObject* o) { engine.Destroy(o); }

    engine::SceneObject* canvas = nullptr;
    RectTransform* panel = nullptr;
    PassCounter* panelPasses = nullptr;
    PassCounter* otherPasses = nullptr;
    std::vector<engine::Text*> labels;
    std::vector<RectTransform*> icons;
};

struct ScopedChange {
    const char* name;
    std::function<void(ScopedPassTest&)> apply;
    // Whether the panel gets wider. False covers both a narrower panel and an unchanged one.
    bool panelGrows;
};

class ScopedPassTable : public ScopedPassTest, public ::testing::WithParamInterface<ScopedChange> {};

TEST_P(ScopedPassTable, AChangeLaysOutWhatItReachesAndNothingElse) {
    const Vector2 before = panel->Size();
    const int panelBefore = panelPasses->passes, otherBefore = otherPasses->passes;
    // The change is made outside any frame, after the sizes and counts were taken, so whatever
    // differs afterwards comes from this change.
    GetParam().apply(*this);
    Frame(2);  // a destroyed object goes at the end of the first
    EXPECT_GT(panelPasses->passes, panelBefore) << "the fitted panel two groups up followed";
    EXPECT_EQ(otherPasses->passes, otherBefore) << "the panel beside it was left alone";
    // Shortening or hiding one of twenty equal rows leaves the others holding the width, so those
    // cases expect no growth even where the height drops.
    EXPECT_EQ(panel->Size().x > before.x, GetParam().panelGrows) << panel->Size().x << " " << before.x;
    ExpectWholePassChangesNothing();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ScopedPassTable,
    ::testing::Values(
        ScopedChange{"LongerText", [](ScopedPassTest& t) { t.labels[3]->SetText("a much longer row"); }, true},
        ScopedChange{"ShorterText", [](ScopedPassTest& t) { t.labels[3]->SetText(""); }, false},
        ScopedChange{"BiggerFont", [](ScopedPassTest& t) { t.labels[5]->SetFontSize(80); }, true},
        ScopedChange{"IconHidden", [](ScopedPassTest& t) { t.icons[7]->Owner().SetActive(false); }, false},
        ScopedChange{"RowHidden", [](ScopedPassTest& t) { t.icons[7]->ParentRect()->Owner().SetActive(false); }, false},
        ScopedChange{"IconDestroyed", [](ScopedPassTest& t) { t.Destroy(&t.icons[2]->Owner()); }, false},
        ScopedChange{"ManyAtOnce",
                     [](ScopedPassTest& t) {
                         // All twenty labels change before one frame, so many separate requests
                         // for layout have to end in the same result as a full pass.
                         for (engine::Text* l : t.labels) l->SetText("every row is longer now");
                     },
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScopedPassTest, AHiddenRowComingBackIsLaidOutInItsPlace) {
    RectTransform* row = icons[4]->ParentRect();
    row->Owner().SetActive(false);
    Frame();
    // Taken while the row is hidden, so this height covers nineteen rows. The row coming back has
    // to make the panel taller than this.
    const float shorter = panel->Size().y;
    // The text changes while the row is inactive, and no frame runs until the row is active again.
    // The new width must be picked up on return, not lost because the label was hidden when it
    // changed.
    labels[4]->SetText("changed while hidden");
    row->Owner().SetActive(true);
    Frame();
    EXPECT_GT(panel->Size().y, shorter);
    ExpectWholePassChangesNothing();
}

TEST_F(ScopedPassTest, ALabelOutsideEveryGroupCostsNoPassOfItsNeighbours) {
    auto* score =
        MakeRect(canvas, "Score", {0.5f, 1}, {0.5f, 1}, {-100, -200}, {100, 0})->Owner().AddComponent<engine::Text>();
    // Adding the label may itself cause layout. This frame gets that over with before the counts
    // are read.
    Frame();
    const int panelBefore = panelPasses->passes, otherBefore = otherPasses->passes;
    for (int i = 0; i < 10; ++i) {
        // The text differs in every round, so each frame has a real change to handle. No group
        // stands above the label, so neither counter may move in ten frames.
        score->SetText(std::to_string(i));
        Frame();
    }
    EXPECT_EQ(panelPasses->passes, panelBefore);
    EXPECT_EQ(otherPasses->passes, otherBefore);
}
