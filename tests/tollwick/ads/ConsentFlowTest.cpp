// The consent step as a player meets it: the update, the form on screen and
// its two choices, then the next scene one second later or onComplete.

#include "AdsWorld.h"
#include "engine/data/TypeRegistry.h"
#include "services/consent/ConsentInformation.h"
#include "tollwick/ads/AdOverlaySystem.h"
#include "tollwick/ads/AdmobUMPManager.h"

using namespace adsworld;
using services::consent::ConsentInformation;
using services::consent::ConsentSettings;
using services::consent::ConsentStatus;
using services::consent::ConsentStore;
using Tollwick::AdmobAdManager::AdOverlaySystem;

namespace {

// Bound to onComplete in the scene; counts the raises and notes the frame.
class CompleteProbe : public engine::Component {
public:
    // Reached only through the binding that SetUp registers under the name "Done". The frame
    // number lets the test tell a raise in the closing frame from a later one.
    void Done() {
        ++raised;
        frame = engine::Time::FrameCount();
    }
    int raised = 0;
    // Stays -1 until the first raise, which would pass an "at or before" check, so the test looks
    // at raised first.
    long long frame = -1;
};

// Counts the taps that reach the game underneath.
class ConsentTapProbe : public engine::Component {
public:
    // The bool adds 0 or 1, so a frame counts at most one tap.
    void OnUpdate() override { taps += engine::Input::PointerDown(); }
    int taps = 0;
};

// The table below fills this by position, so a field added or moved here shifts the meaning of
// each row.
struct FlowCase {
    const char* name;
    bool loadSceneAfterComplete;
    std::string scenePath;
    bool underAge;
    bool updateFails;
    std::optional<bool> formRequired;  // none: the device's region decides
    std::optional<bool> answer;        // the player's choice, pressed on the card
    // Expected:
    bool formShown;
    bool sceneLoaded;  // else onComplete is raised
};

// GoogleTest finds this by argument lookup when it reports a parameter; without it a failure would
// show the raw bytes of the struct.
inline void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

// Serves the table of TEST_P cases and one plain TEST_F as well. The plain one has no parameter,
// so nothing in SetUp, TearDown or the helpers may call GetParam; they take the case as an
// argument.
class ConsentFlow : public AdsWorld, public testing::WithParamInterface<FlowCase> {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        // Both probes are named in the scene JSON that Build writes, so they must be registered
        // before that scene loads.
        engine::TypeRegistry::Register<CompleteProbe>("CompleteProbe").Method("Done", &CompleteProbe::Done);
        engine::TypeRegistry::Register<ConsentTapProbe>("ConsentTapProbe");
    }
    void TearDown() override {
        // The overlay was given the address of consent_, so it goes first and consent_ goes last,
        // after the engine that ran the consent scene.
        overlay_.reset();
        AdsWorld::TearDown();
        consent_.reset();
    }

    // Writes the scene, prepares the consent SDK and loads the scene last, so that the first
    // update request already meets the script, the overlay and the listener.
    void Build(const FlowCase& c) {
        // onComplete is bound by object id: "flow" here has to match the id given to the object
        // below.
        const nlohmann::json fields = {
            {"loadSceneAfterComplete", c.loadSceneAfterComplete},
            {"scenePath", c.scenePath},
            {"underAge", c.underAge},
            {"onComplete", {{{"target", "flow"}, {"component", "CompleteProbe"}, {"method", "Done"}}}}};
        const nlohmann::json objects = {
            {{"name", "ConsentFlow"},
             {"id", "flow"},
             {"components", {{{"type", "AdmobUMPManager"}, {"fields", fields}}, {{"type", "CompleteProbe"}}}}},
            {{"name", "Game underneath"}, {"components", {{{"type", "ConsentTapProbe"}}}}}};
        WriteScene("Consent", objects.dump());
        WriteScene("Next");
        consent_ = std::make_unique<ConsentInformation>(ConsentStore::InMemory(), ConsentSettings{});
        // The script is set before the scene loads, as the update starts from there. A later call
        // would miss it.
        if (c.updateFails) consent_->Script().FailNextUpdate("The network is unreachable.");
        consent_->Script().SilenceUpdates(silent_);
        consent_->Script().RequireForm(c.formRequired);
        ConsentInformation::SetCurrent(consent_.get());
        StartEngine({"scenes/Consent.scene.json", "scenes/Next.scene.json"});
        // No ad SDK is passed, so the consent form is the one card this overlay can show.
        overlay_ = std::make_unique<AdOverlaySystem>(nullptr, consent_.get());
        engine_->AddSystem(overlay_.get());
        // Notes the game time at which "Next" becomes active, to be measured against the time
        // RunConsentStep returns.
        engine_->Scenes().activeSceneChanged.AddListener([this](const engine::Scene&, const engine::Scene& next) {
            if (next.name == "Next") nextLoadedAt_ = engine_->Now();
        });
        Load("Consent");
    }

    // Runs frames until the flow has ended (form answered or never shown);
    // returns the game time of the frame in which it ended.
    double RunConsentStep(const FlowCase& c) {
        bool formSeen = false;
        // Thirty frames bound the wait, so a flow that never ends fails the checks instead of
        // hanging the test.
        for (int frame = 0; frame < 30; ++frame) {
            if (consent_->HasForm()) {
                formSeen = true;
                EXPECT_TRUE(c.answer.has_value()) << "a form with nobody to answer it";
                // Without an answer there is no button to pick, and *c.answer below would be
                // undefined. The -1 is no valid end time.
                if (!c.answer) return -1;
                // A stray tap on the card's background reaches nobody.
                PressAt({10, 10});
                EXPECT_TRUE(consent_->HasForm());
                const auto& layout = overlay_->Layout();
                // Both rectangles are optional and are read unchecked. They exist once a frame has
                // run with the form up, which the stray tap before this has made sure of.
                const engine::Rect button = *c.answer ? *layout.consentButton : *layout.declineButton;
                PressAt(button.Center());
                EXPECT_FALSE(consent_->HasForm());
                break;
            }
            Frame();
            // A failed update may leave the status Unknown, so for those cases the status alone
            // cannot tell that the wait is over.
            if (consent_->Status() != ConsentStatus::Unknown || c.updateFails) {
                // The update has answered; with no form needed the flow ends in the next frame.
                if (!consent_->HasForm()) {
                    // One more frame gives a form that follows the answer the chance to appear. If
                    // it does, the loop goes round again and answers it.
                    Frame();
                    if (!consent_->HasForm()) break;
                }
            }
        }
        EXPECT_EQ(formSeen, c.formShown);
        return engine_->Now();
    }

    // A queued tap is delivered by the next frame, so after this call both the overlay and the
    // game have had their turn at it.
    void PressAt(engine::Vector2 at) {
        engine::Input::QueueTap(at);
        Frame();
    }

    // Nothing is checked on the way, so call this only while the consent scene's object exists.
    CompleteProbe& Probe() { return *engine_->FindObject("ConsentFlow")->GetComponent<CompleteProbe>(); }

    std::unique_ptr<ConsentInformation> consent_;
    std::unique_ptr<AdOverlaySystem> overlay_;
    // Negative means "Next" has not been loaded yet; the tests compare with 0 on that basis.
    double nextLoadedAt_ = -1;
    bool silent_ = false;  // the SDK never answers the update
};

}  // namespace

TEST_P(ConsentFlow, EndsWithTheSceneOrOnComplete) {
    const FlowCase& c = GetParam();
    Build(c);
    const double endedAt = RunConsentStep(c);
    // Taken before any further frame runs, so it is the frame in which the consent step ended.
    const long long endFrame = engine::Time::FrameCount();
    EXPECT_EQ(engine_->FindObject("Game underneath")->GetComponent<ConsentTapProbe>()->taps, 0)
        << "taps on the form never reach the game";
    if (c.sceneLoaded) {
        EXPECT_EQ(Probe().raised, 0);
        // The two runs bracket the one-second pause: at 0.9 s nothing may have loaded, at 1.2 s it
        // must have.
        RunSeconds(0.9f);
        EXPECT_LT(nextLoadedAt_, 0) << "not before a second has passed";
        RunSeconds(0.3f);
        ASSERT_GE(nextLoadedAt_, 0);
        // Both times fall on frame boundaries, so the gap may be off by a frame or two.
        EXPECT_NEAR(nextLoadedAt_ - endedAt, 1.0, 2.5 * kFrame);
        EXPECT_EQ(engine_->Scenes().ActiveScene()->name, "Next");
    } else {
        EXPECT_EQ(Probe().raised, 1);
        EXPECT_LE(Probe().frame, endFrame) << "raised in the frame the consent step ended";
        // Twice the pause, so a scene load or a second raise that came late would show.
        RunSeconds(2);
        EXPECT_LT(nextLoadedAt_, 0);
        EXPECT_EQ(Probe().raised, 1);
    }
    if (c.answer) {
        EXPECT_EQ(consent_->Consented(), c.answer);
    }
}

// Covers both ends of the flow. The scene is given as a bare name and as a path, and an empty path
// counts as no scene even with loadSceneAfterComplete set. FormInTheRegionByDefault and
// UnderAgeGetsNoForm both leave the form to the region, so the age flag is what keeps the form
// away in the second.
INSTANTIATE_TEST_SUITE_P(
    Flows, ConsentFlow,
    testing::Values(
        FlowCase{"UpdateFailsNoFormSceneStillLoads", true, "Next", false, true, true, std::nullopt, false, true},
        FlowCase{"FormShownAndConsented", true, "Next", false, false, true, true, true, true},
        FlowCase{"FormShownAndDeclined", true, "scenes/Next.scene.json", false, false, true, false, true, true},
        FlowCase{"FormInTheRegionByDefault", true, "Next", false, false, std::nullopt, true, true, true},
        FlowCase{"UnderAgeGetsNoForm", true, "Next", true, false, std::nullopt, std::nullopt, false, true},
        FlowCase{"NoSceneRaisesOnComplete", false, "Next", false, false, true, true, true, false},
        FlowCase{"EmptyScenePathRaisesOnComplete", true, "", false, false, false, std::nullopt, false, false},
        FlowCase{"UpdateFailsWithoutSceneRaisesOnComplete", false, "", false, true, std::nullopt, std::nullopt, false,
                 false}),
    [](const testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST_F(AdsWorld, ConsentStepWithoutAConsentSdkStillLetsThePlayerThrough) {
    ConsentInformation::SetCurrent(nullptr);
    WriteScene("Consent", R"([{"name": "ConsentFlow", "components": [{"type": "AdmobUMPManager",
        "fields": {"loadSceneAfterComplete": true, "scenePath": "Next"}}]}])");
    WriteScene("Next");
    StartEngine({"scenes/Consent.scene.json", "scenes/Next.scene.json"});
    Load("Consent");
    // Leaves room for the one-second pause before the next scene.
    RunSeconds(1.2f);
    EXPECT_EQ(engine_->Scenes().ActiveScene()->name, "Next");
    EXPECT_TRUE(log_->Contains("No consent SDK is running; the consent step is skipped."));
}

// A consent SDK that never answers does not keep the player on the consent
// scene: past the bound the step goes on as after a failure.
TEST_F(ConsentFlow, AnSdkThatNeverAnswersStillLetsThePlayerThrough) {
    // Build hands this flag to the script, so it has to be set first.
    silent_ = true;
    Build({"silent", true, "scenes/Next.scene.json", false, false, std::nullopt, std::nullopt, false, true});
    // With the bound of 10 s this stops at 9.5 s, still waiting. The 2 s that follow reach 11.5 s,
    // past the bound and the one-second pause after it.
    RunSeconds(float(Tollwick::AdmobAdManager::AdmobUMPManager::ANSWER_TIMEOUT_SECONDS) - 0.5f);
    EXPECT_LT(nextLoadedAt_, 0);
    RunSeconds(2.0f);
    EXPECT_GT(nextLoadedAt_, 0);
    EXPECT_TRUE(log_->ContainsSubstring("The consent SDK did not answer within 10 seconds"));
}
