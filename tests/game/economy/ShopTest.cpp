// The skin shop as a player uses it: the grid, taps on owned and locked
// cells, and the previews, with the shop's own row and cell templates.

#include <cmath>

#include "EconomyFixture.h"
#include "engine/data/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/economy/GemsText.h"
#include "game/economy/SkinListAdapter.h"
#include "game/progress/PlayerProgress.h"

namespace {

// Builds a small shop in code, or loads the Shop scene in the last test, then taps cells and
// checks what came of it. A test seeds the preference store first and opens the shop afterwards,
// so the cells start from that progress. Taps go in as pointer positions, and results are read
// from the cells, the adapter, the stored keys and the unlock counter. The shared `adapter`
// pointer ties the helpers together: Open() or a lookup in the loaded scene must set it before a
// cell is touched.
engine::Template* LoadTemplate(const char* path) {
    return static_cast<engine::Template*>(
        engine::Resources::LoadPath(path, engine::TypeRegistry::Of<engine::Template>()));
}

class ShopTest : public EconomyTest {
protected:
    // The shop on a catalogue of n skins, built in its first frame.
    SkinListAdapter& Open(int n, bool unlockAll = false) {
        Catalogue(n, unlockAll);
        SkinManager& manager = Manager();
        engine::SceneObject* canvas = eng.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* grid = eng.CreateObject("Grid");
        grid->GetTransform().SetParent(&canvas->GetTransform(), false);
        auto* rect = grid->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({960, 1300});
        auto* layout = grid->AddComponent<engine::VerticalLayoutGroup>();
        layout->spacing = 30;
        layout->childForceExpandWidth = layout->childForceExpandHeight = false;
        adapter = grid->AddComponent<SkinListAdapter>();
        adapter->skinManager = &manager;
        adapter->listRowPrefab =
            engine::TemplateRef<engine::RectTransform>(LoadTemplate("templates/ShopRow.template.json"));
        adapter->listItemPrefab = engine::TemplateRef<SkinListItem>(LoadTemplate("templates/ShopCell.template.json"));
        adapter->container = rect;
        adapter->onSkinUnlocked.AddListener([this] { ++unlockedEvents; });
        // The adapter has its manager, both templates, container and listener by now, because it
        // builds its cells in this frame. Anything set later would miss that build.
        Frame();
        return *adapter;
    }

    SkinListItem& Cell(size_t i) { return *adapter->listItems.at(i); }
    // Whether the cell's ball wears skin i as it is (owned) or dimmed behind
    // its lock (locked): the same colours, darker, never another skin's.
    enum class Look { AsItIs, Dimmed, Missing };
    // Tells the two looks apart by the identity of the material. The skin's own shared material
    // means AsItIs; any other material is taken as the dimmed one, and its red and blue are then
    // checked against the skin's colour times kLockedBrightness.
    Look PreviewLook(size_t i) {
        engine::MeshRenderer* ball = Cell(i).Preview();
        if (!ball) return Look::Missing;
        const engine::Material& shown = ball->GetMaterial();
        if (&shown == materials[i].get()) return Look::AsItIs;
        const engine::Color skin = materials[i]->color;
        const float k = SkinListItem::kLockedBrightness;
        EXPECT_NEAR(shown.color.r, skin.r * k, 1e-5f) << i;
        EXPECT_NEAR(shown.color.b, skin.b * k, 1e-5f) << i;
        // Red is 0.1 times the index, so skin 3 has red 0.3 and a preview dimmed from a
        // neighbouring skin fails the red check. Dimming must work on a separate material, since
        // changing the shared one would darken the skin wherever it is worn.
        EXPECT_EQ(skin, engine::Color(0.1f * float(i), 0.5f, 1.0f, 1.0f)) << "the shared skin is left alone";
        return Look::Dimmed;
    }
    void TapCell(size_t i) { Tap(Cell(i).GetComponent<engine::RectTransform>()->WorldRect().Center()); }

    SkinListAdapter* adapter = nullptr;
    int unlockedEvents = 0;
};

}  // namespace

TEST_F(ShopTest, ThreeCellsToARow) {
    // Seven skins leave a last row of one, six fill two rows with no empty third, and none gives
    // no row at all.
    for (auto [skins, rows] :
         std::vector<std::pair<int, std::vector<size_t>>>{{7, {3, 3, 1}}, {6, {3, 3}}, {1, {1}}, {0, {}}}) {
        SCOPED_TRACE(skins);
        SkinListAdapter& shop = Open(skins);
        const engine::Transform& grid = shop.container->GetTransform();
        std::vector<size_t> cells;
        for (engine::Transform* row : grid.Children()) cells.push_back(row->ChildCount());
        EXPECT_EQ(cells, rows);
        ASSERT_EQ(shop.listItems.size(), size_t(skins));
        for (int i = 0; i < skins; ++i) EXPECT_EQ(Cell(size_t(i)).Index(), i) << "catalogue order";
        // Open() makes a new grid for each count, so the old one is destroyed and a frame run
        // before the next begins.
        engine::Destroy(&shop.Owner());
        Frame();
    }
}

TEST_F(ShopTest, AFreshInstallOwnsAndWearsSkinZeroOnly) {
    Open(5);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        SkinListItem& cell = Cell(i);
        EXPECT_EQ(cell.IsLocked(), i != 0);
        EXPECT_EQ(cell.lockScreen->ActiveSelf(), i != 0);
        EXPECT_EQ(cell.IsSelected(), i == 0);
        // The circle marks the worn skin and the lock screen an unowned one, so on a fresh store
        // skin 0 has the circle alone and the others the lock alone.
        EXPECT_EQ(cell.circle->Owner().ActiveSelf(), i == 0);
        EXPECT_EQ(PreviewLook(i), i == 0 ? Look::AsItIs : Look::Dimmed) << "a locked ball shows, dimmed";
        EXPECT_EQ(cell.priceText->GetText(), "100") << "every cell shows the price";
    }
}

TEST_F(ShopTest, ThePreviewFillsItsFrameWithTheSkinsMaterial) {
    Open(3, true);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SkinListItem& cell = Cell(i);
        engine::MeshRenderer* ball = cell.Preview();
        ASSERT_NE(ball, nullptr);
        // Compared by address: an owned preview uses the catalogue's material itself, not a copy
        // with equal colours.
        EXPECT_EQ(&ball->GetMaterial(), materials[i].get());
        EXPECT_EQ(ball->GetTransform().Parent(), &cell.modelRect->GetTransform());
        // The frame is 146 reference units wide, 73 pixels on this screen,
        // centred in the cell: the unit ball becomes 73 pixels across there.
        const engine::Vector2 centre = cell.GetComponent<engine::RectTransform>()->WorldRect().Center();
        const engine::Vector3 at = ball->GetTransform().Position();
        EXPECT_NEAR(at.x, centre.x, 0.01f);
        EXPECT_NEAR(at.y, centre.y, 0.01f);
        const engine::Vector3 size = ball->GetTransform().LossyScale();
        EXPECT_NEAR(size.x, 73, 0.01f);
        EXPECT_NEAR(size.y, 73, 0.01f);
        EXPECT_NEAR(size.z, 73, 0.01f);
    }
}

namespace {

// One balance tried against a price of 100. ownedAfter is the raw stored text, where "(absent)"
// means the key was never written.
struct PurchaseCase {
    const char* name;
    int gems;
    bool bought;
    int gemsAfter;
    std::string ownedAfter;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

class ShopPurchase : public ShopTest, public testing::WithParamInterface<PurchaseCase> {};

}  // namespace

TEST_P(ShopPurchase, ALockedCellIsBoughtOnlyWhenTheGemsCoverThePrice) {
    const PurchaseCase& c = GetParam();
    PlayerProgress::SetGems(c.gems);
    Open(5);
    // Kept across the tap to show that a purchase changes the ball's material and does not replace
    // the ball.
    engine::MeshRenderer* before = Cell(2).Preview();
    TapCell(2);
    SkinListItem& cell = Cell(2);
    EXPECT_EQ(cell.Preview(), before) << "the cell keeps its one ball";
    EXPECT_EQ(PlayerProgress::Gems(), c.gemsAfter);
    EXPECT_EQ(Owned(), c.ownedAfter);
    EXPECT_EQ(cell.IsLocked(), !c.bought);
    EXPECT_EQ(cell.lockScreen->ActiveSelf(), !c.bought);
    EXPECT_EQ(PreviewLook(2), c.bought ? Look::AsItIs : Look::Dimmed);
    EXPECT_EQ(unlockedEvents, c.bought ? 1 : 0);
    // Bought, not worn: the selection stays on skin 0.
    EXPECT_FALSE(cell.IsSelected());
    EXPECT_TRUE(Cell(0).IsSelected());
    EXPECT_EQ(engine::Prefs::GetInt("selectedSkin"), 0);
    const std::vector<int> owned = c.bought ? std::vector<int>{0, 2} : std::vector<int>{0};
    // The adapter holds its own list of owned skins, which must agree with the store after a
    // purchase. After a refusal it is {0} although no list is stored.
    EXPECT_EQ(adapter->unlockedSkins, owned);
}

// The two sides of the limit: 100 gems cover a price of 100 and leave 0, while 99 buy nothing and
// leave the store without an owned list.
INSTANTIATE_TEST_SUITE_P(Balances, ShopPurchase,
                         testing::Values(PurchaseCase{"ExactlyThePrice", 100, true, 0, "0,2"},
                                         PurchaseCase{"OneGemShort", 99, false, 99, "(absent)"}),
                         [](const testing::TestParamInfo<PurchaseCase>& info) { return std::string(info.param.name); });

TEST_F(ShopTest, TappingABoughtCellAgainWearsItAndOnlyIt) {
    // Enough for two purchases, so a second charge would show: 250 - 100 leaves 150, and another
    // payment would leave 50.
    PlayerProgress::SetGems(250);
    Open(5);
    TapCell(3);
    ASSERT_FALSE(Cell(3).IsLocked());
    // The cell is owned now, so the same tap that bought it selects it.
    TapCell(3);
    TapCell(3);  // the already selected cell
    EXPECT_EQ(PlayerProgress::Gems(), 150) << "paid once";
    EXPECT_EQ(unlockedEvents, 1);
    EXPECT_EQ(engine::Prefs::GetInt("selectedSkin"), 3);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Cell(i).IsSelected(), i == 3) << i;
    EXPECT_EQ(Cell(3).circle->Owner().ActiveSelf(), true);
    EXPECT_EQ(Cell(0).circle->Owner().ActiveSelf(), false);
}

TEST_F(ShopTest, WithEverySkinUnlockedNoCellIsLockedAndEachHasAPreview) {
    Open(4, true);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(Cell(i).IsLocked()) << i;
        EXPECT_NE(Cell(i).Preview(), nullptr) << i;
    }
}

TEST_F(ShopTest, TheShopSceneShowsTheBalanceBuysAndLeadsBackToTheGame) {
    PlayerProgress::SetGems(350);
    engine::Prefs::SetString("unlockedSkins", "0,4");
    // Both scenes are listed because the back button has to load the Game scene from here.
    eng.Scenes().SetBuildList({"scenes/Game.scene.json", "scenes/Shop.scene.json"});
    ASSERT_TRUE(eng.Scenes().LoadScene("Shop"));
    Frame();
    // This shop comes from the scene and not from Open(), so the pointer is set by hand for Cell()
    // and TapCell(). The unlock counter is not connected here.
    adapter = engine::FindFirst<SkinListAdapter>();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->container->GetTransform().ChildCount(), 4u) << "twelve skins, four rows";
    EXPECT_EQ(adapter->listItems.size(), 12u);
    EXPECT_NE(Cell(4).Preview(), nullptr);
    GemsText* gems = engine::FindFirst<GemsText>();
    ASSERT_NE(gems, nullptr);
    EXPECT_EQ(gems->textView->GetText(), "350");

    // Skin 1 is not in the stored "0,4", so the tap buys it: 350 - 100 = 250.
    TapCell(1);
    EXPECT_EQ(PlayerProgress::Gems(), 250);
    EXPECT_EQ(gems->textView->GetText(), "250") << "the label follows a purchase";

    engine::SceneObject* back = eng.FindObject("BackButton");
    ASSERT_NE(back, nullptr);
    Tap(back->GetComponent<engine::RectTransform>()->WorldRect().Center());
    Frame();
    EXPECT_EQ(eng.ActiveScene()->path, "scenes/Game.scene.json");
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
}
