/*
 * Checks how an AdsConfig is built from its two sources, the comma-separated option text read by
 * ParseOption and the JSON file read by LoadFile. The accepted cases compare the resulting fields,
 * including the layering in which a loaded file is handed to ParseOption as the base and the
 * option text wins. The refused cases are tables of input, expected error kind and message
 * fragment, run one row at a time by parameterized tests. Cases that need a file write it into a
 * temporary folder which the fixture makes before the test body and deletes after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "services/ads/AdsConfig.h"
#include "services/ads/AdsConfigError.h"

using services::ads::AdFormat;
using services::ads::AdsConfig;
using services::ads::AdsConfigError;
using services::ads::AdsMode;
using services::ads::AdUnit;
using Kind = AdsConfigError::Kind;

TEST(AdsConfig, ParsesTheUsualValue) {
    const AdsConfig c = AdsConfig::ParseOption("fill=0.8,latency=200,showfail=0,reward=1");
    EXPECT_DOUBLE_EQ(c.fillRate, 0.8);
    EXPECT_EQ(c.loadLatencyMs, 200);
    EXPECT_DOUBLE_EQ(c.showFailRate, 0.0);
    EXPECT_TRUE(c.rewardGranted);
    // Keys not given keep their defaults.
    EXPECT_EQ(c.mode, AdsMode::Live);
    // Compared with a fresh AdsConfig instead of a literal, so a changed default does not break
    // this test.
    EXPECT_FLOAT_EQ(c.rewardedCountdownSeconds, AdsConfig{}.rewardedCountdownSeconds);
}

TEST(AdsConfig, ParsesEveryKeyWithSpacesAroundEntries) {
    // Spaces must go at the start, before a comma and at the very end: the last id has to come out
    // without its trailing space. A unit is split at the colon, so ca-app-pub-1/2:rewarded gives
    // an id and a format, while an id with no colon leaves the format empty.
    const AdsConfig c = AdsConfig::ParseOption(
        " mode=scripted , eventlatency=16,countdown=2.5,closedelay=1,autoclose=yes,reward=off,rewardtype=gems,"
        "rewardamount=20,seed=7,unit=ca-app-pub-1/2:rewarded,unit=ca-app-pub-1/3 ");
    EXPECT_EQ(c.mode, AdsMode::Scripted);
    EXPECT_EQ(c.eventLatencyMs, 16);
    EXPECT_FLOAT_EQ(c.rewardedCountdownSeconds, 2.5f);
    EXPECT_FLOAT_EQ(c.interstitialCloseDelaySeconds, 1.0f);
    EXPECT_TRUE(c.autoClose);
    EXPECT_FALSE(c.rewardGranted);
    EXPECT_EQ(c.rewardType, "gems");
    EXPECT_DOUBLE_EQ(c.rewardAmount, 20);
    EXPECT_EQ(c.seed, 7u);
    EXPECT_EQ(c.units, (std::vector<AdUnit>{{"ca-app-pub-1/2", AdFormat::Rewarded}, {"ca-app-pub-1/3", std::nullopt}}));
}

TEST(AdsConfig, AppliesOnTopOfABase) {
    AdsConfig base;
    base.loadLatencyMs = 5;
    base.units.push_back({"from-file", std::nullopt});
    // Single values replace those of the base, but a unit is added to the list: from-file stays at
    // index 0 and from-cli lands at index 1.
    const AdsConfig c = AdsConfig::ParseOption("fill=0.5,unit=from-cli", base);
    EXPECT_EQ(c.loadLatencyMs, 5);
    EXPECT_DOUBLE_EQ(c.fillRate, 0.5);
    ASSERT_EQ(c.units.size(), 2u);
    EXPECT_EQ(c.units[1].id, "from-cli");
}

TEST(AdsConfig, DescribeReadsBackAsTheSameConfig) {
    AdsConfig c;
    c.mode = AdsMode::Scripted;
    c.fillRate = 0.35;
    // Neither 0.35 nor 0.1f has an exact binary form, so Describe must print enough digits for
    // both to read back as equal values.
    c.rewardedCountdownSeconds = 0.1f;
    c.seed = 42;
    c.autoClose = true;
    c.units = {{"ca-app-pub-9/1", AdFormat::Banner}, {"ca-app-pub-9/2", std::nullopt}};
    EXPECT_EQ(AdsConfig::ParseOption(c.Describe()), c);
    // Even an all-default config must describe itself with some text, because ParseOption refuses
    // an empty option.
    EXPECT_EQ(AdsConfig::ParseOption(AdsConfig{}.Describe()), AdsConfig{});
}

struct BadOption {
    const char* text;
    Kind kind;
    const char* inMessage;
};

class AdsConfigBadOption : public testing::TestWithParam<BadOption> {};

TEST_P(AdsConfigBadOption, IsRefusedWithAClearError) {
    const BadOption& p = GetParam();
    AdsConfig base;
    base.loadLatencyMs = 77;
    try {
        // The call has to throw. If it returns, FAIL ends the test at once, and an exception of
        // another type passes the catch below and is reported by GoogleTest as a failure.
        AdsConfig::ParseOption(p.text, base);
        FAIL() << "accepted: " << p.text;
    } catch (const AdsConfigError& e) {
        EXPECT_EQ(e.GetKind(), p.kind) << e.what();
        EXPECT_NE(std::string(e.what()).find(p.inMessage), std::string::npos) << e.what();
        // A search backwards from position 0 can match only at the very start, so this tests for
        // the prefix without scanning the whole message.
        EXPECT_EQ(std::string(e.what()).rfind("--ads: ", 0), 0u) << e.what();
    }
    // A refused option must leave the caller's base as it was, so the caller can go on using it.
    EXPECT_EQ(base.loadLatencyMs, 77);
}

// Entries are counted from 1, and a trailing comma opens one more: "fill=0.8," fails on entry 2.
// The nan row matters because NaN compares false with both bounds, so a check for "below 0 or
// above 1" would let it through. Giving fill twice is an error, although unit may be repeated.
INSTANTIATE_TEST_SUITE_P(
    Ad, AdsConfigBadOption,
    testing::Values(
        BadOption{"", Kind::Syntax, "empty"}, BadOption{"  ", Kind::Syntax, "empty"},
        BadOption{"fill", Kind::Syntax, "has no value; write fill=<value>"},
        BadOption{"fill=0.8,,latency=2", Kind::Syntax, "entry 2 is empty"},
        BadOption{"fill=0.8,", Kind::Syntax, "entry 2 is empty"}, BadOption{"=3", Kind::Syntax, "no key"},
        BadOption{"fil=0.8", Kind::UnknownKey, "unknown key 'fil'"}, BadOption{"fill=", Kind::BadValue, "empty value"},
        BadOption{"fill=1.5", Kind::BadValue, "from 0 to 1"}, BadOption{"fill=nan", Kind::BadValue, "from 0 to 1"},
        BadOption{"fill=abc", Kind::BadValue, "must be a number"},
        BadOption{"fill=0.5x", Kind::BadValue, "must be a number"},
        BadOption{"latency=-5", Kind::BadValue, "whole milliseconds"},
        BadOption{"latency=2.5", Kind::BadValue, "whole milliseconds"},
        BadOption{"showfail=2", Kind::BadValue, "from 0 to 1"}, BadOption{"countdown=-1", Kind::BadValue, "seconds"},
        BadOption{"reward=maybe", Kind::BadValue, "1 or 0"}, BadOption{"mode=fast", Kind::BadValue, "live or scripted"},
        BadOption{"seed=-1", Kind::BadValue, "whole number"},
        BadOption{"unit=ca-app-pub-1/2:video", Kind::BadValue, "unknown format 'video'"},
        BadOption{"unit=:banner", Kind::BadValue, "needs a unit id"},
        BadOption{"fill=0.5,fill=0.6", Kind::Duplicate, "fill is given twice"}));

class AdsConfigFile : public testing::Test {
protected:
    void SetUp() override {
        // The name of a parameterized test contains a slash before its row number, so this path
        // can be two folders deep; create_directories makes the missing parent as well.
        dir_ = std::filesystem::temp_directory_path() /
               ("octaroll-adsconfig-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& text) {
        const auto path = dir_ / "ads.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test loads it.
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(AdsConfigFile, LoadsEveryField) {
    // Covers both forms of a unit, a bare string that leaves the format empty and an object with
    // id and format. Whole numbers must also be accepted for the fields that hold seconds.
    const auto path = Write(R"({
        "mode": "scripted", "fillRate": 0.25, "loadLatencyMs": 10, "eventLatencyMs": 3,
        "showFailRate": 0.5, "rewardGranted": false, "rewardedCountdownSeconds": 7,
        "interstitialCloseDelaySeconds": 2, "autoClose": true, "rewardType": "gems", "rewardAmount": 20, "seed": 9,
        "units": ["ca-app-pub-1/1", {"id": "ca-app-pub-1/2", "format": "banner"}]
    })");
    const AdsConfig c = AdsConfig::LoadFile(path);
    EXPECT_EQ(c.mode, AdsMode::Scripted);
    EXPECT_DOUBLE_EQ(c.fillRate, 0.25);
    EXPECT_EQ(c.loadLatencyMs, 10);
    EXPECT_EQ(c.eventLatencyMs, 3);
    EXPECT_DOUBLE_EQ(c.showFailRate, 0.5);
    EXPECT_FALSE(c.rewardGranted);
    EXPECT_FLOAT_EQ(c.rewardedCountdownSeconds, 7);
    EXPECT_FLOAT_EQ(c.interstitialCloseDelaySeconds, 2);
    EXPECT_TRUE(c.autoClose);
    EXPECT_EQ(c.rewardType, "gems");
    EXPECT_DOUBLE_EQ(c.rewardAmount, 20);
    EXPECT_EQ(c.seed, 9u);
    EXPECT_EQ(c.units, (std::vector<AdUnit>{{"ca-app-pub-1/1", std::nullopt}, {"ca-app-pub-1/2", AdFormat::Banner}}));
}

TEST_F(AdsConfigFile, ThenTheCommandLineOverridesIt) {
    const auto path = Write(R"({"fillRate": 0.25, "loadLatencyMs": 10})");
    const AdsConfig c = AdsConfig::ParseOption("latency=50", AdsConfig::LoadFile(path));
    EXPECT_DOUBLE_EQ(c.fillRate, 0.25);
    EXPECT_EQ(c.loadLatencyMs, 50);
}

struct BadFile {
    const char* text;  // nullptr: no file at all
    Kind kind;
    const char* inMessage;
};

// The fixture already derives from testing::Test through AdsConfigFile, so only the parameter
// interface is added; TestWithParam would bring in a second Test base.
class AdsConfigBadFile : public AdsConfigFile, public testing::WithParamInterface<BadFile> {};

TEST_P(AdsConfigBadFile, IsRefusedNamingTheFileAndEntry) {
    const BadFile& p = GetParam();
    // Either way the path ends in a plain file name, which the message must contain.
    const auto path = p.text ? Write(p.text) : dir_ / "missing.json";
    try {
        AdsConfig::LoadFile(path);
        FAIL() << "accepted";
    } catch (const AdsConfigError& e) {
        EXPECT_EQ(e.GetKind(), p.kind) << e.what();
        EXPECT_NE(std::string(e.what()).find(path.filename().string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(p.inMessage), std::string::npos) << e.what();
    }
}

// Places in the file are given as JSON pointers, whose array indexes start at 0, so the first unit
// is /units/0. The file is stricter than the option text: the short key fill is unknown here, and
// 1 does not pass for true although reward=1 does on the command line.
INSTANTIATE_TEST_SUITE_P(
    Ad, AdsConfigBadFile,
    testing::Values(BadFile{nullptr, Kind::File, "Cannot read"},
                    BadFile{"{ \"fillRate\": ", Kind::Json, "not valid JSON"},
                    BadFile{"[1, 2]", Kind::BadValue, "must be a JSON object"},
                    BadFile{R"({"fill": 0.5})", Kind::UnknownKey, "/fill: unknown key"},
                    BadFile{R"({"fillRate": "high"})", Kind::BadValue, "/fillRate must be a number"},
                    BadFile{R"({"fillRate": 3})", Kind::BadValue, "/fillRate must be a number from 0 to 1"},
                    BadFile{R"({"rewardGranted": 1})", Kind::BadValue, "/rewardGranted must be true or false"},
                    BadFile{R"({"units": [{"id": "x", "format": "video"}]})", Kind::BadValue,
                            "/units/0/format: unknown format"},
                    BadFile{R"({"units": [{"format": "banner"}]})", Kind::BadValue, "/units/0 needs an id"}));
