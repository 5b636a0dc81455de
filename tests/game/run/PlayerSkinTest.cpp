// The ball wears the selected skin from its start, and only reads it then.

#include <optional>

#include "RunFixture.h"
#include "game/economy/SkinManager.h"

// Resets the preferences, loads the scene afresh and compares the ball's material with the
// expected skin's by address, so an equal-looking copy would not pass. A selected skin counts only
// if it is owned: with 0,3 unlocked, choosing 3 gives 3 and choosing 2 falls back to 0.
TEST_F(RunTest, TheBallWearsTheSelectedSkinWhenItStarts) {
    struct Case {
        const char* name;
        std::optional<std::string> owned;
        std::optional<int> selected;
        size_t worn;
    };
    for (const Case& c : std::vector<Case>{
             {"FreshInstall", std::nullopt, std::nullopt, 0}, {"Owned", "0,3", 3, 3}, {"NotOwned", "0,3", 2, 0}}) {
        SCOPED_TRACE(c.name);
        engine::Prefs::DeleteAll();
        if (c.owned) engine::Prefs::SetString("unlockedSkins", *c.owned);
        if (c.selected) engine::Prefs::SetInt("selectedSkin", *c.selected);
        Load();
        Frame();
        SkinManager* skins = engine::FindFirst<SkinManager>();
        ASSERT_NE(skins, nullptr);
        ASSERT_GT(skins->Skins().size(), 3u);
        const engine::Material* expected = skins->Skins()[c.worn].material.Get();
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(&Game().player->meshRenderer->GetMaterial(), expected);
        EXPECT_EQ(Game().player->skin.material.Get(), expected);

        skins->UnlockSkin(1);
        // Skin 1 is the expected one in no case, so a ball that reacted to the change would show
        // it.
        skins->SetSelected(1);
        Frame(5);
        EXPECT_EQ(&Game().player->meshRenderer->GetMaterial(), expected) << "a later choice waits for the next ball";
    }
}
