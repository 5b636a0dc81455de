// The cross-promotion panel as a player meets it: opened by its button, one
// cell per game with the last game first, downloads, and closing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UITypes.h"
#include "tollwick/promotion/GamePromotionButton.h"
#include "tollwick/promotion/GamePromotionCanvas.h"
#include "tollwick/promotion/GamePromotionListItem.h"
#include "tollwick/promotion/GamePromotionManager.h"
#include "tollwick/localization/PlayerLanguage.h"
#include "tollwick/promotion/RegisterPromotionTypes.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tollwick/runtime/URLOpener.h"
#include "tollwick/ui/RegisterUIWidgetTypes.h"
#include "tests/support/Frames.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace Tollwick::GamePromotion;

namespace {

// A bare panel: a container, a close button and a one-image cell template.
constexpr const char* kCanvas = R"({"root": {"name": "GamePromotionCanvas",
  "components": [{"type": "Canvas"}, {"type": "GamePromotionCanvas", "fields": {
    "closeButton": "close", "settings": "Resources/GamePromotionSettings.json", "container": "games",
    "listItemPrefab": "templates/Cell.template.json"}}],
  "children": [
    {"name": "Games", "id": "games", "components": [{"type": "RectTransform"},
      {"type": "HorizontalLayoutGroup", "fields": {"childForceExpandWidth": false}}]},
    {"name": "Close", "id": "close", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}})";

// The item finds its image and download button by the ids of its children, while the tests reach
// them by position: child 0 is the picture, child 1 the download button. Swap the two and the
// Child(0) and Child(1) lookups below take the wrong object. The width of 100 is what the layout
// check measures.
constexpr const char* kCell = R"({"root": {"name": "Cell",
  "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 150]}},
                 {"type": "GamePromotionListItem", "fields": {"image": "picture", "downloadButton": "download"}}],
  "children": [
    {"name": "Picture", "id": "picture", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Download", "id": "download", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button"}]}]}})";

// The name ends both store links and picks the picture, so "B" yields sprites/B.png; the fixture
// has picture files for A, B and C alone. Each flaw comes by itself: an empty name blanks the
// Android link but still borrows picture A, and picture = false gives a null image with the links
// intact.
json Game(const std::string& name, bool picture = true) {
    return {{"androidStoreUrl", name.empty() ? "" : "https://x.test/" + name},
            {"iosStoreUrl", "https://x.test/ios/" + name},
            {"image", picture ? json("sprites/" + (name.empty() ? std::string("A") : name) + ".png") : json(nullptr)}};
}

// Builds a throwaway resource folder and an engine that reads from it. The constructor leaves out
// the settings and templates: a test that wants a panel from this folder calls Write first, and
// without it the settings are missing.
class PromotionPanel : public testing::Test {
protected:
    PromotionPanel() {
        dir = fs::temp_directory_path() / ("tollwick-promotion-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Resources");
        fs::create_directories(dir / "templates");
        fs::create_directories(dir / "sprites");
        for (const char* name : {"A", "B", "C"}) {
            fs::copy_file(PictureFile(), dir / "sprites" / (std::string(name) + ".png"));
        }
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(dir);
        test_support::ResetProcessState();
        // Templates name their component types as text, so registration must come before the first
        // load; an unknown name makes the load fail, as the broken-cell test shows.
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();
        Tollwick::RegisterRuntimeTypes();
        Tollwick::UI::RegisterUIWidgetTypes();
        Tollwick::Localization::RegisterLocalizationTypes();  // the panels' labels
        RegisterPromotionTypes();
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, dir.string()});
        eng->Scenes().CreateEmpty("Menu");
        Tollwick::URLOpener::RecordLinksInto(&opened);
    }
    // Order matters: the link recorder lets go of opened while the vector still exists, then the
    // engine takes its objects down while the resources they use are still loaded, and the folder
    // is deleted last.
    ~PromotionPanel() override {
        Tollwick::URLOpener::RecordLinksInto(nullptr);
        eng.reset();
        engine::Resources::UnloadAll();
        fs::remove_all(dir);
    }
    static fs::path PictureFile() { return fs::path(OCTAROLL_ASSETS_DIR) / "sprites" / "Star.png"; }

    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk by the time a panel is opened.
    void Write(const json& games) {
        std::ofstream(dir / "Resources" / "GamePromotionSettings.json")
            << json{{"type", "GamePromotionSettings"}, {"fields", {{"otherGames", games}}}}.dump();
        std::ofstream(dir / "Resources" / "GamePromotionCanvas.template.json") << kCanvas;
        std::ofstream(dir / "templates" / "Cell.template.json") << kCell;
    }
    void Frame(int n = 1) { test_support::RunFrames(*eng, n); }
    // Adds just the GamePromotionButton; the Button that is returned has to come along with it.
    // The frame in between gives the new component its start before a test presses.
    engine::Button* OpenButton() {
        engine::SceneObject* o = eng->CreateObject("MoreGames");
        o->AddComponent<GamePromotionButton>();
        Frame();
        return o->GetComponent<engine::Button>();
    }
    std::vector<GamePromotionCanvas*> Panels() const { return eng->FindAll<GamePromotionCanvas>(); }
    // The cells of a panel in the container's child order.
    static engine::SceneObject* Part(GamePromotionCanvas& panel, std::string_view name) {
        // Looks at direct children, and the first match wins. Close and Cells use the result as it
        // comes, so they need a panel whose template has children named Close and Games.
        for (engine::Transform* t : panel.Owner().GetTransform().Children()) {
            if (t->Owner().Name() == name) return &t->Owner();
        }
        return nullptr;
    }
    static void Close(GamePromotionCanvas& panel) { Part(panel, "Close")->GetComponent<engine::Button>()->Press(); }
    static std::vector<GamePromotionListItem*> Cells(GamePromotionCanvas& panel) {
        std::vector<GamePromotionListItem*> out;
        // A child without the item component goes in as null instead of being skipped, so a stray
        // object in the container shows up in the count.
        for (engine::Transform* t : Part(panel, "Games")->GetTransform().Children())
            out.push_back(t->Owner().GetComponent<GamePromotionListItem>());
        return out;
    }
    static std::vector<std::string> Links(GamePromotionCanvas& panel) {
        std::vector<std::string> out;
        for (auto* cell : Cells(panel)) {
            // A "?" marks a child with no item or an item with no game, so the comparison fails
            // with a readable list where a plain dereference would crash.
            out.push_back(cell && cell->GetOtherGame() ? cell->GetOtherGame()->androidStoreUrl : "?");
        }
        return out;
    }

    fs::path dir;
    std::vector<std::string> opened;
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(PromotionPanel, CellsComeInReverseOrderWithTheirPicturesLaidOutInTheFirstFrame) {
    Write(json::array({Game("A"), Game("B"), Game("C")}));
    OpenButton()->Press();
    // The press builds the panel on the spot: it is counted before the next frame has run.
    ASSERT_EQ(Panels().size(), 1u);
    Frame();
    GamePromotionCanvas& panel = *Panels()[0];
    EXPECT_EQ(Links(panel), (std::vector<std::string>{"https://x.test/C", "https://x.test/B", "https://x.test/A"}));
    const auto cells = Cells(panel);
    ASSERT_EQ(cells.size(), 3u);
    auto* picture = cells[0]->Owner().GetTransform().Child(0)->Owner().GetComponent<engine::Image>();
    ASSERT_NE(picture->GetSprite(), nullptr);
    EXPECT_EQ(picture->GetSprite()->ResourcePath(), "sprites/C.png");
    // Placed side by side already, before any later layout pass.
    const float x0 = cells[0]->Owner().GetComponent<engine::RectTransform>()->WorldRect().x;
    const float x1 = cells[1]->Owner().GetComponent<engine::RectTransform>()->WorldRect().x;
    // Each cell is 100 wide and the template gives the group no spacing, so left edges differ by
    // one width; cells piled up at one spot would give 0.
    EXPECT_NEAR(x1 - x0, 100, 0.01f);
}

TEST_F(PromotionPanel, NothingToPromoteOpensNothing) {
    Write(json::array());
    OpenButton()->Press();
    Frame();
    EXPECT_TRUE(Panels().empty());
    EXPECT_EQ(GamePromotionManager::Show(), nullptr);
}

TEST_F(PromotionPanel, MissingSettingsOpenNothing) {
    engine::LogCapture log;
    EXPECT_EQ(GamePromotionManager::Show(), nullptr);
    Frame();
    EXPECT_TRUE(Panels().empty());
}

TEST_F(PromotionPanel, TwoPressesOpenTwoPanelsAndEachCloseRemovesItsOwn) {
    Write(json::array({Game("A"), Game("B")}));
    engine::Button* open = OpenButton();
    open->Press();
    open->Press();
    Frame();
    auto panels = Panels();
    ASSERT_EQ(panels.size(), 2u);
    // A Ref turns false once its object is destroyed, which lets the checks below ask about a
    // closed panel without touching freed memory as a raw pointer would.
    const engine::Ref<GamePromotionCanvas> first = panels[0], second = panels[1];
    Close(*second);
    Frame();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(Panels().size(), 1u);
    EXPECT_EQ(eng->FindAll<GamePromotionListItem>().size(), 2u) << "the closed panel's cells went with it";
}

TEST_F(PromotionPanel, DownloadOpensThatGamesStorePageAndLeavesThePanelOpen) {
    Write(json::array({Game("A"), Game("B"), Game("C")}));
    GamePromotionCanvas* panel = GamePromotionManager::Show();
    ASSERT_NE(panel, nullptr);
    Frame(2);
    // The cells run C, B, A, so index 1 is B.
    GamePromotionListItem* cell = Cells(*panel)[1];
    cell->Owner().GetTransform().Child(1)->Owner().GetComponent<engine::Button>()->Press();
    Frame();
    // The Android link is the one opened here; the iOS link of the same game has /ios/ in its path
    // and would fail the comparison.
    EXPECT_EQ(opened, std::vector<std::string>{"https://x.test/B"});
    EXPECT_EQ(Panels().size(), 1u);
}

TEST_F(PromotionPanel, GamesWithoutAPictureOrALinkGetNoCell) {
    engine::LogCapture log;
    // B lacks a picture and the nameless third entry an Android link. Both drop out and the rest
    // stay in reverse order, so four entries leave two cells, C then A.
    Write(json::array({Game("A"), Game("B", false), Game(""), Game("C")}));
    GamePromotionCanvas* panel = GamePromotionManager::Show();
    Frame();
    EXPECT_EQ(Links(*panel), (std::vector<std::string>{"https://x.test/C", "https://x.test/A"}));
    EXPECT_TRUE(log.ContainsSubstring("left out"));
}

// The panel's template names the cell's, so a broken cell stops the panel
// from loading at all, with both files in the message.
TEST_F(PromotionPanel, ABrokenCellTemplateIsReportedAndNoPanelOpens) {
    engine::LogCapture log;
    Write(json::array({Game("A"), Game("B")}));
    // Opening the stream truncates the good cell that Write has just made. Nope is no registered
    // type, so the cell can't load.
    std::ofstream(dir / "templates" / "Cell.template.json")
        << R"({"root": {"name": "Cell", "components": [{"type": "Nope"}]}})";
    EXPECT_EQ(GamePromotionManager::Show(), nullptr);
    Frame();
    EXPECT_TRUE(log.ContainsSubstring("GamePromotionCanvas.template.json"));
    EXPECT_TRUE(log.ContainsSubstring("Cell.template.json"));
    EXPECT_TRUE(Panels().empty());
}

TEST_F(PromotionPanel, ShippedPanelShowsEveryShippedGame) {
    // The real panel, cell, settings and pictures, as the game loads them.
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot(OCTAROLL_ASSETS_DIR);
    engine::LogCapture log;
    GamePromotionCanvas* panel = GamePromotionManager::Show();
    ASSERT_NE(panel, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().text);
    Frame();
    const auto cells = eng->FindAll<GamePromotionListItem>();
    // Tied to the shipped settings: adding or removing a game there means changing this 3.
    ASSERT_EQ(cells.size(), 3u);
    for (auto* cell : cells) {
        ASSERT_TRUE(cell->GetOtherGame());
        EXPECT_TRUE(cell->GetOtherGame()->IsComplete());
        // Searching backwards from position 0 can match only at the start, so the result is 0 for
        // a link that begins with the prefix and npos otherwise.
        EXPECT_EQ(cell->GetOtherGame()->androidStoreUrl.rfind("https://", 0), 0u);
    }
    EXPECT_FALSE(log.ContainsSubstring("left out"));
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot(dir);
}

}  // namespace
