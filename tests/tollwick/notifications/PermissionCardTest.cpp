// The permission card in a window: it lies over everything, a press on it
// is its own (not the consent card's under it, not the game's), and its
// texts are the player's language.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/platform/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "services/consent/ConsentInformation.h"
#include "services/localization/Localization.h"
#include "services/notifications/NotificationService.h"
#include "tollwick/ads/AdOverlaySystem.h"
#include "tollwick/notifications/PermissionCardLayout.h"
#include "tollwick/notifications/PermissionOverlaySystem.h"
#include "tests/support/Frames.h"

namespace fs = std::filesystem;
using namespace services::notifications;
using Tollwick::AdmobAdManager::AdOverlaySystem;
using Tollwick::NotificationManager::PermissionCardLayout;
using Tollwick::NotificationManager::PermissionOverlaySystem;

namespace {

// Takes the place of the game and counts the presses it can see at the start of a frame. It is
// added after both cards, so a press that a card has taken should no longer reach it.
class GamePointer : public engine::EngineSystem {
public:
    void OnFrameStart() override { presses += engine::Input::PointerDown(); }
    int presses = 0;
};

}  // namespace

TEST(PermissionCard, APressAnswersTheCardAndReachesNothingUnderIt) {
    test_support::ResetProcessState();
    engine::Engine engine;
    NotificationService service(NotificationStore::InMemory(), NotificationsConfig{});
    services::consent::ConsentInformation consent(services::consent::ConsentStore::InMemory());
    consent.Update({}, [](const auto&) {});
    test_support::RunFrames(engine, 1);
    // The consent form has to be up first, so that there is a button under the permission card for
    // the press to hit by mistake.
    consent.LoadAndShowConsentFormIfRequired([](const auto&) {});
    ASSERT_TRUE(consent.HasForm());

    AdOverlaySystem ads(nullptr, &consent);
    PermissionOverlaySystem card(&service);
    GamePointer game;
    // Lets the consent card know when another card lies over it, so that it can leave the press
    // alone.
    ads.SetCardAbove([&card] { return card.Covers(); });
    engine.AddSystem(&ads);
    engine.AddSystem(&card);
    engine.AddSystem(&game);

    // The request is kept so that its status can be read after the press. The frame that follows
    // brings the card up with its buttons.
    const PermissionRequest request = service.RequestPermission();
    test_support::RunFrames(engine, 1);
    ASSERT_TRUE(card.Covers());
    const auto allow = card.Layout().allowButton;
    const auto deny = card.Layout().denyButton;
    ASSERT_TRUE(allow && deny);
    EXPECT_EQ(allow->width, deny->width);
    EXPECT_EQ(allow->height, deny->height);

    // Press where "Allow" lies over the consent card's "Consent": the press
    // must not consent as well.
    const auto under = ads.Layout().consentButton;
    ASSERT_TRUE(under);
    // The overlap runs from the larger of the two left edges to the smaller of the two right
    // edges, and likewise in height. Buttons from 100 to 300 and from 200 to 400 share 200 to 300,
    // so the tap would land at 250.
    const float x0 = std::max(allow->x, under->x), x1 = std::min(allow->XMax(), under->XMax());
    const float y0 = std::max(allow->y, under->y), y1 = std::min(allow->YMax(), under->YMax());
    ASSERT_TRUE(x0 < x1 && y0 < y1) << "the two buttons no longer overlap; press elsewhere";
    engine::Input::QueueTap({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f});
    test_support::RunFrames(engine, 1);
    EXPECT_EQ(request.Status(), PermissionStatus::Allowed);
    EXPECT_TRUE(consent.HasForm()) << "the press went through to the consent card";
    EXPECT_EQ(game.presses, 0);
    // The answer counts in the frame of the press; the card is given one more frame to go away.
    test_support::RunFrames(engine, 1);
    EXPECT_FALSE(card.Covers());

    test_support::ResetProcessState();
}

TEST(PermissionCard, ItsTextsAreThePlayersLanguage) {
    const fs::path dir = fs::temp_directory_path() / ("octaroll-card-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The card's title has no entry here, which the last check of this test relies on.
    std::ofstream(dir / "UI.tr.json") << R"({"Allow": "İzin ver", "Don't allow": "İzin verme"})";
    services::localization::Localization turkish(dir, *services::localization::FindLanguage("tr"));
    // Build takes its texts from the current language, so this comes before it. The pointer is
    // cleared right after, because it refers to a local object.
    services::localization::Localization::SetCurrent(&turkish);
    const PermissionCardLayout layout = PermissionCardLayout::Build({}, 720, 1280, {});
    services::localization::Localization::SetCurrent(nullptr);
    fs::remove_all(dir);

    std::vector<std::string> texts;
    for (const auto& item : layout.overlay.items) {
        if (!item.text.empty()) texts.push_back(item.text);
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "İzin ver"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "İzin verme"), texts.end());
    // A text the table lacks is shown in English, never blank.
    EXPECT_NE(std::find(texts.begin(), texts.end(), PermissionPromptCard{}.title), texts.end());
}

// A phone held sideways once squeezed the card so that its body text ran
// over the title and the buttons.
TEST(PermissionCard, EveryPartKeepsItsOwnRoomOnEveryScreen) {
    // Mostly the same sizes upright and sideways, with 480 by 320 as the one with the least room.
    const struct {
        int w, h;
    } screens[] = {{540, 960}, {960, 540}, {1280, 720}, {720, 1280}, {2048, 1536}, {1536, 2048}, {480, 320}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const PermissionCardLayout layout = PermissionCardLayout::Build({}, s.w, s.h, {});
        const auto& items = layout.overlay.items;
        ASSERT_GE(items.size(), 2u);
        const engine::Rect card = items[1].rect;  // after the dimmer
        EXPECT_GE(card.y, 0);
        EXPECT_LE(card.YMax(), s.h);
        std::vector<const Tollwick::AdmobAdManager::OverlayItem*> texts;
        for (const auto& item : items) {
            if (!item.text.empty()) texts.push_back(&item);
        }
        // The checks below pick texts by index, so they need exactly these four in this order.
        ASSERT_EQ(texts.size(), 4u);  // title, body, and the two choices
        for (const auto* t : texts) {
            EXPECT_GE(t->rect.x, card.x);
            EXPECT_GE(t->rect.y, card.y);
            EXPECT_LE(t->rect.XMax(), card.XMax());
            EXPECT_LE(t->rect.YMax(), card.YMax());
        }
        // Title and body hold three lines each, apart from each other and the choices.
        for (const auto* t : {texts[0], texts[1]}) EXPECT_GE(t->rect.height, 3 * t->textHeight) << t->text;
        // Here y grows upwards, so a part lies above the next when its y is at least the other's
        // YMax. Edges that touch are allowed. The last check means that the two choices are
        // stacked, not side by side.
        EXPECT_GE(texts[0]->rect.y, texts[1]->rect.YMax());
        EXPECT_GE(texts[1]->rect.y, texts[2]->rect.YMax());
        EXPECT_GE(texts[2]->rect.y, texts[3]->rect.YMax());
    }
}
