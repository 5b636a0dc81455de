// The overlays on screen: where the card, its controls and the banners sit,
// what is drawn, and that the game underneath gets no taps.

#include "AdsWorld.h"
#include "engine/core/HeapCounter.h"
#include "tests/support/Allocations.h"
#include "engine/data/TypeRegistry.h"
#include "tollwick/ads/AdOverlaySystem.h"
#include "tollwick/ads/OverlayLayout.h"
#include "tollwick/ads/UIPainterOverlay.h"
#include "engine/data/Resources.h"
#include "engine/ui/UIPainter.h"
#include "engine/ui/UITypes.h"
#include "tollwick/localization/PlayerLanguage.h"

using namespace adsworld;
using Tollwick::AdmobAdManager::AdOverlaySystem;
using Tollwick::AdmobAdManager::OverlayLayout;
using Tollwick::AdmobAdManager::OverlayPainter;

namespace {

// Touching edges count as inside, so a control may sit right on the border of its area.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.XMax() <= outer.XMax() && inner.YMax() <= outer.YMax();
}

// Strict comparisons: rectangles that only share an edge do not overlap. One ending at x = 100 and
// one starting there are apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

// Records what would be drawn. Nothing is dropped between frames, so a test that asks about one
// frame calls Clear() and then runs that frame.
class RecordingPainter : public OverlayPainter {
public:
    void FillRect(const engine::Rect&, engine::Color, float) override { ++rects; }
    void DrawText(const engine::Rect&, std::string_view text, float, engine::Color) override {
        // Copied, as the view need not outlive the call.
        texts.emplace_back(text);
    }
    void FocusRing(const engine::Rect&) override { ++rings; }
    // Matches a whole label, not a part of one.
    bool Drew(std::string_view text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    void Clear() {
        rects = 0;
        rings = 0;
        texts.clear();
    }
    int rects = 0;
    int rings = 0;
    std::vector<std::string> texts;
};

class OverlayTapProbe : public engine::Component {
public:
    // Adds one for each frame in which the game sees the pointer go down.
    void OnUpdate() override { taps += engine::Input::PointerDown(); }
    int taps = 0;
};

// A card in mid-countdown: 3.2 s of 5 left, no reward yet. Tests change single fields to reach
// other states.
services::ads::AdPresentation RewardedOnScreen(bool closeAvailable) {
    services::ads::AdPresentation p;
    services::ads::FullScreenOverlay o;
    o.format = services::ads::AdFormat::Rewarded;
    o.secondsLeft = 3.2f;
    o.countdownSeconds = 5;
    o.closeAvailable = closeAvailable;
    o.testAd = true;
    p.fullScreen = o;
    // Set by hand here because no SDK fills in this presentation.
    p.swallowsTaps = true;
    return p;
}

}  // namespace

TEST(OverlayLayout, TheCloseControlStaysInsideTheSafeArea) {
    // Measured from the bottom left: the area runs from y = 60 to 60 + 1740 = 1800, which leaves
    // 60 pixels below it and 120 above it on a screen of 1920.
    const engine::Rect safe{0, 60, 1080, 1740};  // a notch at the top, a bar at the bottom
    const OverlayLayout layout = OverlayLayout::Build(RewardedOnScreen(true), std::nullopt, 1080, 1920, safe);
    EXPECT_TRUE(layout.coversGame);
    ASSERT_TRUE(layout.closeButton);
    EXPECT_TRUE(Inside(*layout.closeButton, safe));
    // A width of 1080 counts as 360 dp, so one dp is 3 pixels and the control needs at least 144.
    EXPECT_GE(layout.closeButton->height, 48.0f * 3) << "big enough for a finger: 48 dp";

    const OverlayLayout early = OverlayLayout::Build(RewardedOnScreen(false), std::nullopt, 1080, 1920, safe);
    EXPECT_FALSE(early.closeButton);
}

TEST(OverlayLayout, TheTwoConsentChoicesAreEqualAndApart) {
    // Portrait, landscape and square, as the two choices have to stay equal whichever way the card
    // is shaped.
    for (auto [w, h] : {std::pair{1080, 1920}, {1920, 1080}, {720, 720}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const engine::Rect screen{0, 0, float(w), float(h)};
        const OverlayLayout layout = OverlayLayout::Build({}, services::consent::ConsentFormCard{}, w, h, screen);
        ASSERT_TRUE(layout.consentButton && layout.declineButton);
        EXPECT_EQ(layout.consentButton->Size(), layout.declineButton->Size());
        EXPECT_FALSE(Overlap(*layout.consentButton, *layout.declineButton));
        EXPECT_TRUE(Inside(*layout.consentButton, screen));
        EXPECT_TRUE(Inside(*layout.declineButton, screen));
    }
}

// The form's text stays inside its card, above the choices, in the long
// languages too: on phones, on a square screen and in short landscape windows.
TEST(OverlayLayout, TheConsentTextFitsItsCardOnEveryScreen) {
    // The text is measured with the shipped font and translations, so the loader and the real
    // assets folder are set up before the first layout.
    engine::RegisterUITypes();  // the font loader
    engine::Resources::SetRoot(OCTAROLL_ASSETS_DIR);
    for (const char* language : {"en", "de", "ru"}) {
        const auto localization = Tollwick::Localization::OpenLocalization(language);
        for (auto [w, h] : {std::pair{1080, 1920}, {540, 960}, {720, 720}, {960, 540}, {1920, 1080}, {800, 480}}) {
            SCOPED_TRACE(testing::Message() << language << " " << w << "x" << h);
            const engine::Rect screen{0, 0, float(w), float(h)};
            const OverlayLayout layout = OverlayLayout::Build({}, services::consent::ConsentFormCard{}, w, h, screen);
            ASSERT_TRUE(layout.consentBody && layout.consentButton && layout.declineButton);
            const engine::Rect body = *layout.consentBody;
            EXPECT_FALSE(Overlap(body, *layout.consentButton));
            EXPECT_FALSE(Overlap(body, *layout.declineButton));
            // Items carry no name, so the body text is recognised by its rectangle, which must
            // equal consentBody exactly.
            const auto drawn = std::find_if(layout.items.begin(), layout.items.end(),
                                            [&](const auto& item) { return !item.text.empty() && item.rect == body; });
            ASSERT_NE(drawn, layout.items.end());
            // Wrapped to the body's width, so size.y is the height of all the lines together.
            const engine::Vector2 size =
                engine::UIPainter::MeasureText(drawn->text, drawn->textHeight, false, body.width);
            EXPECT_GT(size.y, 0) << "the font is there";
            EXPECT_LE(size.y, body.height) << drawn->text;
            // The floor grows with the shorter side and never falls under 11 pixels. At 1080x1920
            // the scale is 3 and the floor 33; at 800x480 it is about 1.33 and the floor about
            // 14.7.
            EXPECT_GE(drawn->textHeight, 11.0f * std::max(1.0f, std::min(w, h) / 360.0f)) << "still readable";
        }
    }
}

TEST(OverlayLayout, BannersAreTurnedIntoBottomLeftPixels) {
    services::ads::AdPresentation p;
    services::ads::BannerStrip strip;
    strip.rect = {60, 1770, 960, 150};  // a bottom banner, laid out from the top
    p.banners.push_back(strip);
    services::ads::BannerStrip tooWide = strip;
    tooWide.fitsScreen = false;
    p.banners.push_back(tooWide);
    const OverlayLayout layout = OverlayLayout::Build(p, std::nullopt, 1080, 1920, {0, 0, 1080, 1920});
    ASSERT_EQ(layout.banners.size(), 1u) << "a banner that does not fit is not drawn";
    // The strip's top edge is flipped into a bottom edge: 1920 - 1770 - 150 = 0. The x and the
    // size stay as they were.
    EXPECT_EQ(layout.banners[0], engine::Rect(60, 0, 960, 150));
    EXPECT_FALSE(layout.coversGame);
}

namespace {

// Runs the overlay system in a real engine over a scripted SDK. The painter records the output,
// and the probe in the game scene counts the taps that get through.
class Overlay : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        engine::TypeRegistry::Register<OverlayTapProbe>("OverlayTapProbe");
        WriteGameWorld();
        // Replaces the empty Game scene WriteGameWorld has just written, so it must come after
        // that call.
        WriteScene("Game", R"([{"name": "Game underneath", "components": [{"type": "OverlayTapProbe"}]}])");
        // A two-second countdown keeps the tests that wait for the reward short.
        MakeSdk("mode=scripted,seed=1,countdown=2");
        StartEngine();
        // Without a consent SDK, the cards here are advertisements only.
        overlay_ = std::make_unique<AdOverlaySystem>(sdk_.get(), nullptr);
        overlay_->SetPainter(&painter_);
        engine_->AddSystem(overlay_.get());
        EnterGame();
        Frames(2);  // the system releases the scripted reports once a frame
    }
    // The probe lives in the Game scene, so this is valid only while that scene is loaded.
    int Taps() { return engine_->FindObject("Game underneath")->GetComponent<OverlayTapProbe>()->taps; }
    void TapAt(engine::Vector2 at) {
        engine::Input::QueueTap(at);
        Frame();
    }

    // Declared before overlay_, which holds its address, and so destroyed after it.
    RecordingPainter painter_;
    std::unique_ptr<AdOverlaySystem> overlay_;
};

}  // namespace

TEST_F(Overlay, AnAdOnScreenTakesEveryTapAndItsCloseControlClosesIt) {
    ASSERT_TRUE(Manager().IsRewardedAdReady());
    TapAt({540, 900});
    // Shows that the probe does count, so that the unchanged totals below mean something.
    EXPECT_EQ(Taps(), 1) << "with only a banner up, the game gets its taps";

    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    Frame();
    // The first frame puts the card up; clearing leaves only what the second one draws.
    painter_.Clear();
    Frame();
    EXPECT_TRUE(painter_.Drew("Advertisement"));
    EXPECT_TRUE(painter_.Drew("Test ad"));
    // A little of the two seconds has passed by now, and the label still says 2.
    EXPECT_TRUE(painter_.Drew("Reward in 2 s"));
    EXPECT_TRUE(painter_.Drew("Close")) << "a rewarded ad can be closed early";

    TapAt({540, 900});
    TapAt({540, 960});
    EXPECT_EQ(Taps(), 1) << "no tap reaches the game under the card";
    // A copy, because the tap takes the control out of the layout.
    const engine::Rect close = *overlay_->Layout().closeButton;
    TapAt(close.Center());
    EXPECT_FALSE(sdk_->SwallowsTaps());
    EXPECT_EQ(Taps(), 1) << "the tap that closed the ad is the ad's";
    // Closing early does not answer at once: the manager leaves a late reward a grace period, and
    // only after that does the request get false.
    RunSeconds(AdmobAdManager::REWARD_GRACE_SECONDS + 0.2f);
    EXPECT_EQ(answers_.Values(), std::vector<bool>{false}) << "closed before the reward";
    TapAt({540, 900});
    EXPECT_EQ(Taps(), 2);
}

TEST_F(Overlay, AWatchedRewardedAdShowsItsRewardAndPays) {
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    // Past the two-second countdown, so the reward has been given while the card is still up.
    RunSeconds(2.2f);
    painter_.Clear();
    Frame();
    EXPECT_TRUE(painter_.Drew("Reward earned"));
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
    TapAt(overlay_->Layout().closeButton->Center());
    Frames(2);
    // Closing afterwards adds no second answer.
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
    EXPECT_FALSE(sdk_->SwallowsTaps());
}

TEST_F(Overlay, ATapOnTheBannerIsTheBanners) {
    ASSERT_EQ(overlay_->Layout().banners.size(), 1u);
    const engine::Rect banner = overlay_->Layout().banners[0];
    EXPECT_EQ(banner.y, 0) << "the settings put it at the bottom";
    TapAt(banner.Center());
    EXPECT_EQ(Taps(), 0);
    // Twenty pixels above the strip, where taps belong to the game again.
    TapAt({banner.Center().x, banner.YMax() + 20});
    EXPECT_EQ(Taps(), 1);
}

TEST_F(Overlay, SteadyPlayWithABannerDoesNotRebuildTheLayout) {
    // The address of the items' storage is kept for comparison; fresh storage on any of the next
    // 30 frames would normally move it.
    const auto* before = overlay_->Layout().items.data();
    Frames(30);
    EXPECT_EQ(overlay_->Layout().items.data(), before);
    // A new screen size does call for a new layout, and a single frame has to be enough to give a
    // usable banner.
    engine::Screen::SetSize(1920, 1080);
    Frame();
    EXPECT_NE(overlay_->Layout().banners[0].width, 0);
    // The size belongs to the process and not to this engine, so it is put back.
    engine::Screen::SetSize(1080, 1920);
}

// Paints the layout straight onto the real painter, with no engine running. The font is copied
// into the temporary folder first, as the labels add glyphs only if it loads.
TEST_F(AdsWorld, InAWindowTheCardIsDrawnWithTheUiPainter) {
    CopyAsset("fonts/DejaVuSans.ttf");
    engine::RegisterUITypes();
    Tollwick::AdmobAdManager::UIPainterOverlay painter;
    const engine::Rect screen{0, 0, 1080, 1920};
    const OverlayLayout layout = OverlayLayout::Build({}, services::consent::ConsentFormCard{}, 1080, 1920, screen);
    layout.Paint(painter);
    // Read before Finish(), which empties what was gathered.
    const auto& gathered = painter.Painter().Gathered();
    // Dim, card and two buttons are four shapes; the labels add their glyphs.
    EXPECT_GT(gathered.Indices().size(), 4u * 6u * 4u);
    painter.Finish();
    EXPECT_TRUE(painter.Painter().Gathered().Empty());
    EXPECT_FALSE(log_->ContainsSubstring("The default font cannot be loaded"));
}

namespace {

// A system that reads the pointer before the overlay system does, as the UI does.
class EarlyReader : public engine::EngineSystem {
public:
    // Reads at the start of the frame, earlier than components do in OnUpdate, so a tap has to be
    // held back before any system runs.
    void OnFrameStart() override { downs += engine::Input::PointerDown(); }
    int downs = 0;
};

// Asks for the full-screen ad from inside a frame, as the game-over panel does.
class AskInFrame : public engine::Component {
public:
    void OnUpdate() override {
        if (!ask) return;
        // Cleared before the call, so each setting of the flag asks once.
        ask = false;
        AdmobAdManager::Current()->ShowInterstitialAdIfLoaded(callback);
    }
    bool ask = false;
    engine::BoolCallback callback;
};

}  // namespace

TEST_F(Overlay, ASystemReadingThePointerFirstIsCoveredToo) {
    EarlyReader reader;
    engine_->AddSystem(&reader);
    // Moves the overlay behind the reader in the order of systems, the order in which the reader
    // would otherwise see the tap first.
    engine_->AddSystem(overlay_.get());  // joins again, after the reader
    auto* asker = engine_->CreateObject("Asker")->AddComponent<AskInFrame>();
    asker->callback = answers_.Callback();
    TapAt({540, 900});
    EXPECT_EQ(reader.downs, 1);
    asker->ask = true;
    // The request is made in the update of this frame and the card is up by its end, so the very
    // next tap is already covered.
    Frame();  // asked for and drawn in this frame
    TapAt({540, 900});
    EXPECT_EQ(reader.downs, 1) << "the card was on screen";
    TapAt(overlay_->Layout().closeButton->Center());
    // The tap that closes the card belongs to the card, for the early reader too.
    EXPECT_EQ(reader.downs, 1);
    Frame();
    TapAt({540, 900});
    EXPECT_EQ(reader.downs, 2) << "the card has gone";
    // An interstitial has no reward to miss, so closing it answers true.
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
}

namespace {

// Takes the presentation by value, so the caller's own stays without a banner. The strip is laid
// out from the top and ends at 1770 + 150 = 1920, the bottom edge.
services::ads::AdPresentation WithBanner(services::ads::AdPresentation p) {
    services::ads::BannerStrip strip;
    strip.bannerId = 7;
    strip.unitId = "ca-app-pub-3940256099942544/6300978111";
    strip.rect = {0, 1770, 1080, 150};
    strip.testAd = true;
    p.banners.push_back(strip);
    return p;
}

// Items are compared in order, as the order is the drawing order. Exact equality is right for the
// floats, because both layouts come from the same input.
bool SameLayout(const OverlayLayout& a, const OverlayLayout& b) {
    if (a.items.size() != b.items.size()) return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        const auto& x = a.items[i];
        const auto& y = b.items[i];
        if (!(x.rect == y.rect) || !(x.colour == y.colour) || x.text != y.text || x.textHeight != y.textHeight ||
            x.cornerRadius != y.cornerRadius)
            return false;
    }
    // A field added to OverlayLayout has to be compared here as well, or a stale value in it would
    // go unnoticed.
    return a.banners == b.banners && a.coversGame == b.coversGame && a.closeButton == b.closeButton &&
           a.closeForfeitsReward == b.closeForfeitsReward && a.consentButton == b.consentButton &&
           a.declineButton == b.declineButton && a.consentBody == b.consentBody;
}

}  // namespace

// One layout laid over again and again (as the overlay does each frame) must
// be what a fresh one would be, whatever it held before: nothing of a card,
// a control or a banner that went away may stay behind.
TEST(OverlayLayout, ALayoutMadeOverTheLastIsWhatAFreshOneWouldBe) {
    const engine::Rect safe{0, 60, 1080, 1740};
    // The same card after its countdown, with the reward earned.
    services::ads::AdPresentation ended = RewardedOnScreen(true);
    ended.fullScreen->secondsLeft = 0;
    ended.fullScreen->rewardEarned = true;
    services::ads::AdPresentation interstitial = RewardedOnScreen(false);
    interstitial.fullScreen->format = services::ads::AdFormat::Interstitial;
    interstitial.fullScreen->testAd = false;
    // Step refers to these two by reference, so they have to outlive the array.
    const std::optional<services::consent::ConsentFormCard> none;
    const std::optional<services::consent::ConsentFormCard> form = services::consent::ConsentFormCard{};
    struct Step {
        const char* what;
        services::ads::AdPresentation ads;
        const std::optional<services::consent::ConsentFormCard>& consent;
        int width;
    };
    // The order matters: a step takes away something an earlier one left, such as the banner after
    // the first, the close control at the third and the card at the fourth. The width of 0 tests a
    // layout with no room at all, and the last step checks that the layout recovers from it.
    const Step steps[] = {
        {"a rewarded ad with a banner", WithBanner(RewardedOnScreen(true)), none, 1080},
        {"its countdown over", ended, none, 1080},
        {"an interstitial, no close yet", interstitial, none, 1080},
        {"a banner alone", WithBanner({}), none, 1080},
        {"the consent card", {}, form, 1080},
        {"nothing", {}, none, 1080},
        {"a rewarded ad on a screen of no size", RewardedOnScreen(true), none, 0},
        {"a rewarded ad again", RewardedOnScreen(true), none, 1080},
    };
    // Lives outside the loop, so that each step starts from the leftovers of the one before.
    OverlayLayout reused;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        OverlayLayout::Build(step.ads, step.consent, step.width, 1920, safe, reused);
        // The overload without a target returns a new layout, which has nothing to leave behind.
        EXPECT_TRUE(SameLayout(reused, OverlayLayout::Build(step.ads, step.consent, step.width, 1920, safe)));
    }
}

// A rewarded card counts down every frame: laid over the last frame's layout
// it needs no new memory, texts and all.
TEST(OverlayLayout, ACountdownLaidOutEveryFrameAllocatesNothing) {
    // Without a working counter the difference below would be 0 whatever the layout did.
    if (!test_support::CountsAllocations()) GTEST_SKIP() << "this build does not count allocations";
    const engine::Rect safe{0, 0, 1080, 1920};
    services::ads::AdPresentation ads = WithBanner(RewardedOnScreen(true));
    ads.fullScreen->title = "Advertisement, rewarded";  // too long to sit inside a string itself
    OverlayLayout layout;
    // This first layout may allocate: it grows the buffers and strings that the counted frames use
    // again.
    OverlayLayout::Build(ads, std::nullopt, 1080, 1920, safe, layout);
    const long long before = engine::HeapCounter::Allocations();
    for (int frame = 0; frame < 200; ++frame) {
        // The time falls by 0.05 s a frame and reaches 10 s at frame 40, so the countdown label
        // changes both its digits and its length on the way.
        ads.fullScreen->secondsLeft = 12 - frame * 0.05f;  // 12 s down to 2
        OverlayLayout::Build(ads, std::nullopt, 1080, 1920, safe, layout);
    }
    EXPECT_EQ(engine::HeapCounter::Allocations() - before, 0);
}

// Keys and pads on the card: Back leaves an advertisement as its close
// control does; Tab shows the ring and Enter presses it; nothing reaches the
// game underneath.
TEST_F(Overlay, KeysAndPadsAnswerTheCardAndNotTheGame) {
    // Sends one command and runs the frame that handles it, so the result can be checked right
    // after.
    auto command = [&](engine::InputCommand c) {
        engine::Input::QueueCommand(c);
        Frame();
    };
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    // Gives the card time to open and be laid out before a command is aimed at it.
    Frames(2);
    ASSERT_TRUE(sdk_->SwallowsTaps());
    command(engine::InputCommand::Press);
    EXPECT_TRUE(sdk_->SwallowsTaps()) << "the first press only shows the ring";
    command(engine::InputCommand::Back);
    EXPECT_FALSE(sdk_->SwallowsTaps()) << "Back closes the advertisement";
    // Back forfeits the reward as an early close does, so the answer comes only once the grace
    // period is over.
    RunSeconds(AdmobAdManager::REWARD_GRACE_SECONDS + 0.2f);
    EXPECT_EQ(answers_.Values(), std::vector<bool>{false});

    // A second show is possible because the next advertisement was loaded during the wait.
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    Frames(2);
    ASSERT_TRUE(sdk_->SwallowsTaps());
    // Moves the focus onto the close control without pressing it, so the card must still be up for
    // the frame painted next.
    command(engine::InputCommand::Next);
    painter_.Clear();
    Frame();
    EXPECT_GT(painter_.rings, 0) << "the ring shows on the close control";
    command(engine::InputCommand::Press);
    EXPECT_FALSE(sdk_->SwallowsTaps()) << "Enter presses it";
    // Neither show let a pointer press through to the game.
    EXPECT_EQ(Taps(), 0);
}
