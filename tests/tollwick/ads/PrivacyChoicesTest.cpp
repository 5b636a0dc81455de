// The consent form on demand, from a settings panel: shown whatever the
// status, answered once, and taken away again when nobody answers in time.

#include "AdsWorld.h"
#include "engine/ui/Button.h"
#include "services/consent/ConsentInformation.h"
#include "tollwick/ads/AdmobUMPManager.h"
#include "tollwick/ads/PrivacyChoicesButton.h"

using namespace adsworld;
using services::consent::ConsentInformation;
using services::consent::ConsentSettings;
using services::consent::ConsentStatus;
using services::consent::ConsentStore;
using services::consent::FormErrorCode;
using Tollwick::AdmobAdManager::AdmobUMPManager;

namespace {

// Every answer `done` got: none for a choice made, else the error's code.
struct Answers {
    std::vector<std::optional<FormErrorCode>> codes;
    // The returned callback holds a pointer to this object, so the Answers must outlive any call
    // still waiting to answer. As a fixture member it lasts until the test is over.
    AdmobUMPManager::FormAnswer Callback() {
        return [this](const std::optional<services::consent::FormError>& error) {
            codes.push_back(error ? std::optional(error->code) : std::nullopt);
        };
    }
};

class PrivacyChoices : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        WriteScene("Settings");
        StartEngine({"scenes/Settings.scene.json"});
        Load("Settings");
    }
    // The base teardown runs while the consent object still exists, because SetCurrent was handed
    // a raw pointer to it. In tests that never call MakeConsent the reset works on an empty
    // pointer and does nothing.
    void TearDown() override {
        AdsWorld::TearDown();
        consent_.reset();
    }

    ConsentInformation& MakeConsent(bool inEea = true) {
        consent_ = std::make_unique<ConsentInformation>(ConsentStore::InMemory(), ConsentSettings{inEea});
        ConsentInformation::SetCurrent(consent_.get());
        return *consent_;
    }
    // The first start's consent step, answered `consent`.
    void AnswerFirstForm(bool consent) {
        // The update gets a frame of its own before the form is asked for. The choice then follows
        // with no frame between, so the form has to be up when LoadAndShowConsentFormIfRequired
        // returns.
        consent_->Update({}, [](const auto&) {});
        Frame();
        consent_->LoadAndShowConsentFormIfRequired([](const auto&) {});
        // A failed ASSERT in a helper leaves the helper, not the test that called it, so the test
        // would carry on without a first answer.
        ASSERT_TRUE(consent_->Choose(consent));
        Frame();
    }

    std::unique_ptr<ConsentInformation> consent_;
    Answers answers_;
};

struct ShownCase {
    const char* name;
    bool inEea;
    bool answeredBefore;  // the first start's form was answered (consent given)
    bool choice;          // what the player picks on the form shown again
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the
// struct's raw bytes.
inline void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class PrivacyChoicesShown : public PrivacyChoices, public testing::WithParamInterface<ShownCase> {};

TEST_P(PrivacyChoicesShown, FormComesUpAndTheNewChoiceReplacesTheOldOne) {
    const ShownCase& c = GetParam();
    MakeConsent(c.inEea);
    if (c.answeredBefore) AnswerFirstForm(true);

    AdmobUMPManager::ShowPrivacyOptionsForm(answers_.Callback());
    // Gives the form up to three frames and stops as soon as it is there, since a case that was
    // never asked has to update before the form can load.
    for (int i = 0; i < 3 && !consent_->HasForm(); ++i) Frame();
    ASSERT_TRUE(consent_->HasForm()) << "the form shows even where none is required";
    EXPECT_TRUE(answers_.codes.empty()) << "nothing answered while the player reads";

    ASSERT_TRUE(consent_->Choose(c.choice));
    Frames(2);
    // The size is asserted before the index below, and exactly one entry also rules out a second
    // answer.
    ASSERT_EQ(answers_.codes.size(), 1u);
    EXPECT_EQ(answers_.codes[0], std::nullopt);
    EXPECT_EQ(consent_->Consented(), c.choice);
    // Holds for a refusal too: two of the three cases choose false, and requests must still be
    // allowed once the question is settled.
    EXPECT_TRUE(consent_->CanRequestAds());
}

// The first case goes from consent given to refused, so Consented() must turn from true to false.
// The other two skip the first form, which means the call under test has to do the update itself.
INSTANTIATE_TEST_SUITE_P(Cases, PrivacyChoicesShown,
                         testing::Values(ShownCase{"ChangesAnEarlierConsent", true, true, false},
                                         ShownCase{"NeverAskedYetUpdatesFirst", true, false, true},
                                         ShownCase{"OutsideTheRegionStillShows", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivacyChoices, UnansweredFormIsTakenAwayAtTheBoundAndTheEarlierAnswerStays) {
    MakeConsent();
    AnswerFirstForm(true);
    AdmobUMPManager::ShowPrivacyOptionsForm(answers_.Callback(), 2.0);
    Frame();
    ASSERT_TRUE(consent_->HasForm());
    // With a bound of 2.0 seconds, 1.5 seconds must leave the form up, and the further 1.0 brings
    // the total to at least 2.5, past the bound.
    RunSeconds(1.5f);
    EXPECT_TRUE(consent_->HasForm()) << "not before the bound";
    EXPECT_TRUE(answers_.codes.empty());
    RunSeconds(1.0f);
    EXPECT_FALSE(consent_->HasForm());
    ASSERT_EQ(answers_.codes.size(), 1u) << "answered once";
    EXPECT_EQ(answers_.codes[0], FormErrorCode::TimedOut);
    // Running out of time is not a refusal: the consent given on the first form still stands.
    EXPECT_EQ(consent_->Consented(), true);
    EXPECT_FALSE(consent_->Choose(false)) << "no form left to press";
    // Extra frames give a late second answer the chance to turn up before the count is checked
    // again.
    Frames(3);
    EXPECT_EQ(answers_.codes.size(), 1u);
}

struct FailureCase {
    const char* name;
    bool sdk;          // a consent SDK is running
    bool updateFails;  // the first update fails
    bool formFails;
    FormErrorCode expected;
};

inline void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PrivacyChoicesFail : public PrivacyChoices, public testing::WithParamInterface<FailureCase> {};

TEST_P(PrivacyChoicesFail, AnswersTheErrorOnceWithNoFormLeft) {
    const FailureCase& c = GetParam();
    if (c.sdk) {
        MakeConsent();
        // Failures are scripted before the call under test. AnswerFirstForm is left out here, as
        // its own update or form would use them up.
        if (c.updateFails) consent_->Script().FailNextUpdate("The network is unreachable.");
        if (c.formFails) consent_->Script().FailNextForm("The form would not load.");
    }
    AdmobUMPManager::ShowPrivacyOptionsForm(answers_.Callback());
    EXPECT_TRUE(answers_.codes.empty()) << "never inside the call";
    Frames(4);
    ASSERT_EQ(answers_.codes.size(), 1u);
    EXPECT_EQ(answers_.codes[0], c.expected);
    // The case with no SDK never makes a consent object, so there is nothing to ask about a form.
    if (consent_) {
        EXPECT_FALSE(consent_->HasForm());
    }
}

// With no SDK the two failure flags are not read. A failed update ends the attempt with Network; a
// form failure is reached after the update succeeds and gives FormUnavailable.
INSTANTIATE_TEST_SUITE_P(Cases, PrivacyChoicesFail,
                         testing::Values(FailureCase{"NoConsentSdk", false, false, false, FormErrorCode::Internal},
                                         FailureCase{"UpdateFails", true, true, false, FormErrorCode::Network},
                                         FailureCase{"FormFails", true, false, true, FormErrorCode::FormUnavailable}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivacyChoices, ButtonShowsOneFormHoweverOftenItIsPressed) {
    MakeConsent();
    AnswerFirstForm(true);
    engine::SceneObject* obj = engine_->CreateObject("PrivacyChoices");
    // The test adds no Button itself, so the one fetched next must come along with this component.
    obj->AddComponent<Tollwick::AdmobAdManager::PrivacyChoicesButton>();
    auto* button = obj->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    Frame();
    // Two presses with no frame between them, so the second arrives while the first request is
    // still open.
    button->Press();
    button->Press();
    Frames(2);
    EXPECT_TRUE(consent_->HasForm());
    EXPECT_FALSE(log_->ContainsSubstring("already on screen")) << "the second press asked for nothing";
    consent_->Choose(false);
    Frames(2);
    button->Press();
    Frames(2);
    EXPECT_TRUE(consent_->HasForm()) << "once answered, the button works again";
}

}  // namespace
