/*
 * Drives ConsentInformation through its cycle of update, form, answer and callback, with the test
 * playing both the game loop and the player. Callbacks are collected in an Answers object, and
 * Frame runs the main-thread queue so that a test can tell what happens inside a call from what
 * happens a frame later. A form is asked for after an update has been answered, and a shown form
 * stays until Choose or the script answers it. The file-backed tests add a ConsentStore on disk
 * and check what survives from one ConsentInformation to the next, including when the file is
 * damaged or cannot be written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "services/consent/ConsentInformation.h"

using namespace services::consent;

namespace {

// Records each answer and whether it came from inside a run of the
// main-thread queue on this (the main) thread.
struct Answers {
    // One entry for each callback, so the size shows how often it was called; an empty optional
    // means success.
    std::vector<std::optional<FormError>> errors;
    // Stays 0 as long as callbacks arrive through the queue on the thread that made the recorder.
    int outsideQueue = 0;
};

}  // namespace

class Consent : public testing::Test {
protected:
    // The queue is reached through a static accessor and outlives a single test. Clearing it on
    // both sides keeps a step queued by one test, which may refer to that test's dead locals, from
    // running in another.
    void SetUp() override { Queue().Clear(); }
    void TearDown() override { Queue().Clear(); }

    static engine::MainThreadQueue& Queue() { return engine::MainThreadQueue::Current(); }

    // One frame's worth of main-thread steps.
    void Frame() {
        // The flag is up only while the queue runs, so a callback made directly from Update,
        // Choose or another call finds it down and is counted in outsideQueue.
        inQueue_ = true;
        Queue().RunPending();
        inQueue_ = false;
    }

    // The callback keeps a reference to answers and a pointer to the fixture, so the Answers
    // object must live until the callback has run or the queue has been cleared.
    ConsentInformation::Callback Record(Answers& answers) {
        const auto mainThread = std::this_thread::get_id();
        return [this, &answers, mainThread](const std::optional<FormError>& error) {
            if (!inQueue_ || std::this_thread::get_id() != mainThread) ++answers.outsideQueue;
            answers.errors.push_back(error);
        };
    }

    bool inQueue_ = false;
};

TEST_F(Consent, FailedUpdateAnswersWithItsErrorInTheNextFrame) {
    ConsentInformation consent(ConsentStore::InMemory());
    // Must be set before Update, as it applies to the next update alone; the third part of this
    // test shows the following one succeeding.
    consent.Script().FailNextUpdate("The network is unreachable.");
    Answers updated;
    consent.Update(ConsentRequestParameters{}, Record(updated));
    EXPECT_TRUE(updated.errors.empty());  // never inside the call
    Frame();
    ASSERT_EQ(updated.errors.size(), 1u);
    // Makes sure there is an error before the lines below read its code and message.
    ASSERT_TRUE(updated.errors[0]);
    EXPECT_EQ(updated.errors[0]->code, FormErrorCode::Network);
    EXPECT_EQ(updated.errors[0]->message, "The network is unreachable.");
    EXPECT_EQ(updated.outsideQueue, 0);
    // A failed update leaves the status undecided, and until it is decided no ads may be
    // requested.
    EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);
    EXPECT_FALSE(consent.CanRequestAds());

    // Asked for the form anyway: an error, not a hang.
    Answers form;
    consent.LoadAndShowConsentFormIfRequired(Record(form));
    Frame();
    ASSERT_EQ(form.errors.size(), 1u);
    EXPECT_EQ(form.errors[0]->code, FormErrorCode::NotUpdated);
    EXPECT_FALSE(consent.Form());

    // The failure was for one update only.
    Answers again;
    consent.Update(ConsentRequestParameters{}, Record(again));
    Frame();
    ASSERT_EQ(again.errors.size(), 1u);
    EXPECT_FALSE(again.errors[0]);
    EXPECT_EQ(consent.Status(), ConsentStatus::Required);
}

TEST_F(Consent, FormIsShownAnsweredAndCallsBackOnceAfterDismissal) {
    ConsentInformation consent(ConsentStore::InMemory());
    Answers updated;
    consent.Update(ConsentRequestParameters{}, Record(updated));
    Frame();
    ASSERT_EQ(updated.errors.size(), 1u);
    EXPECT_EQ(consent.Status(), ConsentStatus::Required);

    Answers dismissed;
    consent.LoadAndShowConsentFormIfRequired(Record(dismissed));
    // The form is there as soon as the call returns, with no frame in between; only the callback
    // has to wait.
    ASSERT_TRUE(consent.Form());
    EXPECT_EQ(consent.Form()->consentLabel, "Consent");
    EXPECT_EQ(consent.Form()->declineLabel, "Do not consent");
    EXPECT_TRUE(consent.SwallowsTaps());
    // Several frames pass to show that an open form does not answer itself over time.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(dismissed.errors.empty());  // the player has not chosen yet

    EXPECT_TRUE(consent.Choose(false));
    EXPECT_TRUE(dismissed.errors.empty());  // not inside the press either
    EXPECT_FALSE(consent.Form());
    EXPECT_FALSE(consent.SwallowsTaps());
    // The first frame delivers the answer; the second would reveal a callback that is sent twice.
    Frame();
    Frame();
    ASSERT_EQ(dismissed.errors.size(), 1u);
    EXPECT_FALSE(dismissed.errors[0]);
    EXPECT_EQ(dismissed.outsideQueue, 0);
    EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);
    EXPECT_EQ(consent.Consented(), false);
    // Declining also settles the question: the status is Obtained and ads may be requested, and
    // the choice itself is read from Consented.
    EXPECT_TRUE(consent.CanRequestAds());

    EXPECT_FALSE(consent.Choose(true));  // no form: a stray press does nothing
    Frame();
    EXPECT_EQ(dismissed.errors.size(), 1u);
    EXPECT_EQ(consent.Consented(), false);
}

TEST_F(Consent, ASecondFormRequestWhileOneIsShownIsRefused) {
    ConsentInformation consent(ConsentStore::InMemory());
    Answers updated, first, second;
    consent.Update(ConsentRequestParameters{}, Record(updated));
    Frame();
    consent.LoadAndShowConsentFormIfRequired(Record(first));
    consent.LoadAndShowConsentFormIfRequired(Record(second));
    Frame();
    ASSERT_EQ(second.errors.size(), 1u);
    EXPECT_EQ(second.errors[0]->code, FormErrorCode::AlreadyShowing);
    // The refusal goes to the second caller only. The first form stays open and its callback is
    // still owed, which the choice below then delivers without an error.
    EXPECT_TRUE(first.errors.empty());
    consent.Choose(true);
    Frame();
    ASSERT_EQ(first.errors.size(), 1u);
    EXPECT_FALSE(first.errors[0]);
}

// One row of the decision table: where the device is, what the debug settings claim, and whether a
// form should appear.
struct GeographyCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    bool deviceInEea;
    DebugGeography debugGeography;
    bool listedAsTestDevice;
    bool underAge;
    bool formShown;
};

class ConsentGeography : public Consent, public testing::WithParamInterface<GeographyCase> {};

TEST_P(ConsentGeography, DecidesWhetherTheFormIsShown) {
    const GeographyCase& p = GetParam();
    ConsentSettings settings;
    settings.deviceInEea = p.deviceInEea;
    ConsentInformation consent(ConsentStore::InMemory(), settings);
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = p.underAge;
    ConsentDebugSettings debug;
    debug.debugGeography = p.debugGeography;
    // The device's own id is put second, so the whole list has to be searched and not just its
    // first entry.
    if (p.listedAsTestDevice) debug.testDeviceHashedIds = {"another-device", settings.deviceId};
    parameters.debugSettings = debug;

    Answers updated, dismissed;
    consent.Update(parameters, Record(updated));
    Frame();
    consent.LoadAndShowConsentFormIfRequired(Record(dismissed));
    // Checked before any frame runs, since a required form appears within the call.
    EXPECT_EQ(consent.Form().has_value(), p.formShown);
    if (p.formShown) {
        EXPECT_EQ(consent.Status(), ConsentStatus::Required);
        consent.Choose(true);
    } else {
        EXPECT_EQ(consent.Status(), ConsentStatus::NotRequired);
        EXPECT_TRUE(consent.CanRequestAds());
    }
    // One frame is enough in both branches: it delivers the answer to the choice just made, or the
    // immediate success when no form was needed.
    Frame();
    ASSERT_EQ(dismissed.errors.size(), 1u);  // at once when no form is needed
    EXPECT_FALSE(dismissed.errors[0]);
    EXPECT_EQ(dismissed.outsideQueue, 0);
}

// The debug geography counts only on a listed test device: with Eea set on a device outside, the
// form appears if the device is listed and not otherwise. It works in the other direction too, as
// NotEea hides the form on a listed device inside. The under-age tag wins over being inside the
// EEA.
INSTANTIATE_TEST_SUITE_P(
    Consent, ConsentGeography,
    testing::Values(GeographyCase{"InTheEea", true, DebugGeography::Disabled, false, false, true},
                    GeographyCase{"OutsideTheEea", false, DebugGeography::Disabled, false, false, false},
                    GeographyCase{"TestDeviceSetToEea", false, DebugGeography::Eea, true, false, true},
                    GeographyCase{"DebugGeographyIgnoredOffTestDevices", false, DebugGeography::Eea, false, false,
                                  false},
                    GeographyCase{"TestDeviceSetOutsideEea", true, DebugGeography::NotEea, true, false, false},
                    GeographyCase{"UnderAgeIsNeverAsked", true, DebugGeography::Disabled, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Consent, ScriptDecidesFormAndAnswerWithoutAPlayer) {
    ConsentSettings outside;
    outside.deviceInEea = false;
    ConsentInformation consent(ConsentStore::InMemory(), outside);
    // This device is outside the EEA and would need no form, so the form that appears below comes
    // from the script alone.
    consent.Script().RequireForm(true);
    consent.Script().AnswerForms(true);
    Answers updated, dismissed;
    consent.Update(ConsentRequestParameters{}, Record(updated));
    Frame();
    consent.LoadAndShowConsentFormIfRequired(Record(dismissed));
    EXPECT_TRUE(consent.Form());
    Frame();  // the scripted press
    EXPECT_FALSE(consent.Form());
    Frame();  // its answer
    ASSERT_EQ(dismissed.errors.size(), 1u);
    EXPECT_FALSE(dismissed.errors[0]);
    EXPECT_EQ(consent.Consented(), true);
}

TEST_F(Consent, FormThatFailsToLoadStillCallsBackOnce) {
    ConsentInformation consent(ConsentStore::InMemory());
    // Set before the update, yet it must not disturb it: the update succeeds, and the failure
    // strikes when the form is asked for.
    consent.Script().FailNextForm("The form could not be fetched.");
    Answers updated, dismissed;
    consent.Update(ConsentRequestParameters{}, Record(updated));
    Frame();
    consent.LoadAndShowConsentFormIfRequired(Record(dismissed));
    EXPECT_FALSE(consent.Form());
    Frame();
    Frame();
    ASSERT_EQ(dismissed.errors.size(), 1u);
    EXPECT_EQ(dismissed.errors[0]->code, FormErrorCode::FormUnavailable);
    // With no answer given, consent is still required, so the game can ask again later.
    EXPECT_EQ(consent.Status(), ConsentStatus::Required);
}

// Adds a private folder to the fixture. The base is set up first and torn down last, so the queue
// is cleared around the folder's whole life.
class ConsentFile : public Consent {
protected:
    void SetUp() override {
        Consent::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("octaroll-consent-") + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                std::to_string(::getpid()));
        // Only removes leftovers and does not create the folder, so a store that saves here has to
        // make the missing folders itself.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        Consent::TearDown();
    }

    // Runs a whole consent step as the game would, answering a shown form.
    bool RunFlow(ConsentInformation& consent, bool answer) {
        // Both are referred to by the callbacks, so the frames below must deliver them before this
        // function returns.
        Answers updated, dismissed;
        consent.Update(ConsentRequestParameters{}, Record(updated));
        Frame();
        consent.LoadAndShowConsentFormIfRequired(Record(dismissed));
        // Read before choosing, because the choice closes the form.
        const bool shown = consent.Form().has_value();
        if (shown) consent.Choose(answer);
        Frame();
        EXPECT_EQ(dismissed.errors.size(), 1u);
        return shown;
    }

    std::filesystem::path dir_;
};

TEST_F(ConsentFile, TheAnswerIsRememberedAcrossRuns) {
    const auto path = dir_ / "sub" / "consent.json";
    {
        // The block destroys the first object before the second one opens the path, as if the game
        // had been closed and started again.
        ConsentInformation first(ConsentStore::AtPath(path));
        EXPECT_TRUE(RunFlow(first, false));
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    ConsentInformation second(ConsentStore::AtPath(path));
    // The answer true is not used, as no form is shown; the stored false must come through
    // unchanged.
    EXPECT_FALSE(RunFlow(second, true));  // not asked again
    EXPECT_EQ(second.Status(), ConsentStatus::Obtained);
    EXPECT_EQ(second.Consented(), false);

    // Forgetting has to reach the disk as well, or the third object would find the old answer and
    // skip the form.
    second.Reset();
    EXPECT_EQ(second.Status(), ConsentStatus::Unknown);
    EXPECT_FALSE(std::filesystem::exists(path));
    ConsentInformation third(ConsentStore::AtPath(path));
    EXPECT_TRUE(RunFlow(third, true));
    // Read through a new store, so the value comes from the file and not from the memory of the
    // third object.
    EXPECT_EQ(ConsentStore::AtPath(path).Answer(), true);
}

TEST_F(ConsentFile, OnlyAFileReadAndHoldingNoAnswerIsMovedAside) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        bool movedAside;
    };
    // A file is moved aside only if it was read and turned out to hold no usable answer; whatever
    // could not be read stays where it is. The FIFO row matters because a plain open for reading
    // waits for a writer and would hang the game. The large file starts with a valid answer and is
    // stretched to 100 << 20 bytes, that is 104857600, so it is its size that rules it out.
    const Case cases[] = {
        {"not JSON", [](const auto& path) { std::ofstream(path) << "{ not json"; }, true},
        {"no answer in it", [](const auto& path) { std::ofstream(path) << R"({"consent": "yes"})"; }, true},
        {"a folder of that name", [](const auto& path) { std::filesystem::create_directory(path); }, false},
        {"a FIFO in its place", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, false},
        {"far too large",
         [](const auto& path) {
             std::ofstream(path) << R"({"consent": true})";
             std::filesystem::resize_file(path, 100u << 20);
         },
         false},
        {"no permission to read",
         [](const auto& path) {
             std::ofstream(path) << R"({"consent": true})";
             std::filesystem::permissions(path, std::filesystem::perms::none);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "no permission to read" && ::geteuid() == 0) continue;  // root reads it all
        // Each case starts from an empty folder, so a .bad file left by the case before cannot
        // satisfy the check. Removing the unreadable file still works, since deleting depends on
        // the rights of the folder.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const auto path = dir_ / "consent.json";
        c.make(path);
        // Started after the case is made and before the store is opened, so the one warning
        // expected below comes from opening it.
        engine::LogCapture log;
        ConsentInformation consent(ConsentStore::AtPath(path));
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1u);
        EXPECT_TRUE(log.ContainsSubstring(path.string()));
        EXPECT_EQ(std::filesystem::exists(dir_ / "consent.json.bad"), c.movedAside);
        // Looks at the entry itself without opening it, which also works for the FIFO and for the
        // file with no permissions.
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(path)), !c.movedAside);
        EXPECT_TRUE(RunFlow(consent, true));  // asked again
        EXPECT_EQ(consent.Consented(), true);
    }
}

TEST_F(ConsentFile, AnAnswerThatCannotBeSavedIsKeptAndTheFlowGoesOn) {
    std::filesystem::create_directories(dir_);
    // A regular file in the middle of the path makes it impossible to create the folder, and
    // unlike a permission bit this also stops root.
    std::ofstream(dir_ / "blocker") << "a file where a folder should be";
    engine::LogCapture log;
    ConsentInformation consent(ConsentStore::AtPath(dir_ / "blocker" / "consent.json"));
    EXPECT_TRUE(RunFlow(consent, true));
    EXPECT_EQ(consent.Consented(), true);
    EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);
    // At least one, as the number of messages is not fixed; the failure must be logged while the
    // player's choice stays in force for this run.
    EXPECT_GE(log.CountLevel(engine::LogLevel::Error), 1u);
}
