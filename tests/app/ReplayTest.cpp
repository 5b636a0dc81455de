#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AppRun.h"

namespace fs = std::filesystem;

namespace {

// The line the run printed with --summary.
std::string SummaryOf(const test_support::ChildResult& r) { return r.out.substr(0, r.out.find('\n')); }

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) files[e.path().lexically_relative(dir).string()] = ReadBytes(e.path());
    }
    return files;
}

struct Recorded {
    AppRun app;
    fs::path file;
    std::string summary;
};

void Record(Recorded& rec, std::vector<std::string> args) {
    rec.file = rec.app.Dir().Path() / "run.replay";
    for (const std::string& a : std::initializer_list<std::string>{"--summary", "--quiet", "--record",
                                                                   rec.file.string(), "--data-dir", rec.app.DataArg()})
        args.push_back(a);
    const auto r = rec.app.Run(args, std::chrono::seconds(120));
    ASSERT_EQ(r.status, 0) << r.err;
    rec.summary = SummaryOf(r);
}

}  // namespace

// A recorded run plays back to the same summary at every frame time the
// game is made for, advertisements and a revive included.
TEST(Replay, RecordedRunsPlayBackExactlyAtSeveralFrameTimes) {
    const std::vector<std::string> cases[] = {
        {"--dt", "0.0333333", "--frames", "1200"},
        {"--frames", "4800"},  // the headless 1/120 s
        {"--dt", "0.00416667", "--frames", "9600"},
    };
    for (const auto& timing : cases) {
        SCOPED_TRACE(timing[1]);
        Recorded rec;
        std::vector<std::string> args = {"--headless", "--autoplay", "--autoplay-miss-every", "16", "--seed", "9"};
        args.insert(args.end(), timing.begin(), timing.end());
        Record(rec, args);
        EXPECT_NE(rec.summary.find("\"rewardedShown\":1"), std::string::npos) << rec.summary;
        const auto r = rec.app.Run({"--headless", "--replay", rec.file.string(), "--summary", "--quiet"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(SummaryOf(r), rec.summary);
    }
}

// In a window the clock decides every frame's time: the replay keeps each
// one, and the last frame is drawn the same, pixel for pixel, in a window or
// played headless.
TEST(Replay, AWindowRunWithVaryingFrameTimesPlaysBackToTheSamePicture) {
    Recorded rec;
    auto env = rec.app.Env();
    env.emplace_back("SDL_VIDEODRIVER=offscreen");
    env.emplace_back("ASAN_OPTIONS=detect_leaks=0");  // the GL driver's own
    const fs::path first = rec.app.Dir().Path() / "recorded.png", again = rec.app.Dir().Path() / "played.png";
    rec.file = rec.app.Dir().Path() / "window.replay";
    const std::vector<std::string> common = {"--summary", "--quiet"};
    auto args = common;
    for (const std::string& a : std::initializer_list<std::string>{
             "--window", "270x480", "--autoplay", "--frames", "300", "--seed", "4", "--data-dir", rec.app.DataArg(),
             "--record", rec.file.string(), "--screenshot", first.string()})
        args.push_back(a);
    auto r = test_support::RunChild(rec.app.Args(args), std::chrono::minutes(2), env);
    ASSERT_EQ(r.status, 0) << r.err;
    rec.summary = SummaryOf(r);
    const auto replay = nlohmann::json::parse(ReadBytes(rec.file));
    EXPECT_NE(replay["frameTimes"].get<std::string>().find(','), std::string::npos) << "one frame time throughout";
    EXPECT_FALSE(replay["headless"].get<bool>());

    args = common;
    for (const std::string& a :
         std::initializer_list<std::string>{"--replay", rec.file.string(), "--screenshot", again.string()})
        args.push_back(a);
    r = test_support::RunChild(rec.app.Args(args), std::chrono::minutes(2), env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SummaryOf(r), rec.summary);
    EXPECT_TRUE(ReadBytes(first) == ReadBytes(again)) << "the last frames differ";

    r = rec.app.Run({"--headless", "--replay", rec.file.string(), "--summary", "--quiet"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SummaryOf(r), rec.summary);
}

// A run played with the keys alone: the focus ring to SHOP, the second
// cell bought, back to the waiting screen, a run started, paused and
// resumed. Played back it is the same run; without its commands it is not.
TEST(Replay, ARunPlayedWithTheKeysPlaysBackTheSame) {
    Recorded rec;
    ASSERT_EQ(rec.app.Run({"--data-dir", rec.app.DataArg(), "prefs", "set", "gems", "100"}).status, 0);
    Record(rec, {"--headless", "--scene", "Game", "--frames", "700", "--seed", "11", "--key-at",
                 "60:next,70:next,80:next,90:press,170:next,180:next,190:next,200:right,210:press,260:back,420:press,"
                 "470:back,560:press"});
    EXPECT_NE(rec.summary.find("\"unlockedSkins\":\"0,1\""), std::string::npos) << rec.summary;
    EXPECT_NE(rec.summary.find("\"state\":\"fallen\""), std::string::npos) << rec.summary;
    auto r = rec.app.Run({"--headless", "--replay", rec.file.string(), "--summary", "--quiet"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SummaryOf(r), rec.summary);

    auto doc = nlohmann::json::parse(ReadBytes(rec.file));
    EXPECT_EQ(doc["format"], 2);
    std::string input = doc["input"];
    std::erase_if(input, [](char c) { return c >= 'A' && c <= 'Z'; });
    doc["input"] = input;
    const fs::path without = rec.app.Dir().Path() / "without-keys.replay";
    WriteText(without, doc.dump());
    r = rec.app.Run({"--headless", "--replay", without.string(), "--quiet"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not the recorded run"), std::string::npos) << r.err;
}

// A replay that cannot be played exactly is refused before any frame, with
// the file and what was expected; never a signal.
TEST(Replay, DamagedTruncatedOrUnknownReplaysAreClearErrors) {
    Recorded rec;
    Record(rec, {"--headless", "--autoplay", "--frames", "600", "--seed", "2"});
    const std::string good = ReadBytes(rec.file);
    const auto edited = [&](const char* key, nlohmann::json value) {
        auto doc = nlohmann::json::parse(good);
        doc[key] = std::move(value);
        return doc.dump();
    };
    struct Case {
        const char* name;
        std::string text;  // empty: the path is a folder
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), {"damaged or cut short"}},
        {"a later format", edited("format", 3), {"/format", "replay format 1 to 2", "has 3"}},
        {"not a replay", R"({"scene": "Game"})", {"/replay", "no replay"}},
        {"a broken input stream", edited("input", "12t;x"), {"/input", "character 5", "whole number"}},
        {"input past the end", edited("input", "900t"), {"/input", "from 1 to 600"}},
        {"frame times missing", edited("frameTimes", "300*64"), {"/frameTimes", "600 frames, found 300"}},
        {"a frame time of two seconds", edited("frameTimes", "600*x40000000"), {"/frameTimes", "from 0 to a second"}},
        {"a checksum cut short", edited("checks", "abc"), {"/checks", "hexadecimal"}},
        {"a huge preference", edited("prefs", {{"gems", 1ll << 40}}), {"/prefs/gems", "32-bit"}},
        {"binary junk", std::string("\x00\xff\x13octaroll", 11), {"damaged or cut short"}},
        {"a folder", "", {"is a folder", "expected a replay file"}},
        {"too big", std::string(5u << 20, ' '), {"is larger than", "expected a replay file of at most"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = rec.app.Dir().Path() / "broken.replay";
        fs::remove_all(file);
        if (c.text.empty()) {
            fs::create_directory(file);
        } else {
            WriteText(file, c.text);
        }
        const auto r = rec.app.Run({"--headless", "--replay", file.string(), "--quiet"});
        ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
        for (const auto& part : c.says) EXPECT_NE(r.err.find(part), std::string::npos) << part << " in\n" << r.err;
    }
    const auto r = rec.app.Run({"--headless", "--replay", (rec.app.Dir().Path() / "none.replay").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("none.replay cannot be opened"), std::string::npos) << r.err;
}

// A playback that goes another way than the recording (another build,
// edited data) names the first frame whose state differs.
TEST(Replay, APlaybackThatDiffersNamesTheFirstFrame) {
    Recorded rec;
    Record(rec, {"--headless", "--autoplay", "--frames", "1200", "--seed", "2"});
    auto doc = nlohmann::json::parse(ReadBytes(rec.file));
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        const char* says;
    };
    const Case cases[] = {
        {"gems at the start", [](auto& d) { d["prefs"]["gems"] = 5; }, "first differs at frame 120 (no earlier check"},
        {"a checksum",
         [](auto& d) {
             std::string checks = d["checks"];
             checks[4 * 9] = checks[4 * 9] == '0' ? '1' : '0';
             d["checks"] = checks;
         },
         "first differs at frame 600 (frame 480 still agreed)"},
        {"the summary", [](auto& d) { d["summary"] = "{}"; }, "where the recording's was {}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto changed = doc;
        c.edit(changed);
        const fs::path file = rec.app.Dir().Path() / "changed.replay";
        WriteText(file, changed.dump());
        const auto r = rec.app.Run({"--headless", "--replay", file.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("the playback is not the recorded run"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// Watching a run changes nothing of the player's: the store, the consent
// answer and the reminders' schedule stay byte for byte.
TEST(Replay, PlaybackNeverWritesThePlayersFolder) {
    Recorded rec;
    ASSERT_EQ(rec.app.Run({"--data-dir", rec.app.DataArg(), "prefs", "set", "gems", "40"}).status, 0);
    Record(rec, {"--headless", "--autoplay", "--autoplay-miss-every", "5", "--frames", "3000", "--seed", "6"});
    ASSERT_NE(rec.summary.find("\"gems\":4"), std::string::npos) << rec.summary;  // the run banked gems
    const auto before = Contents(rec.app.Data());
    const auto r = rec.app.Run(
        {"--headless", "--replay", rec.file.string(), "--summary", "--quiet", "--data-dir", rec.app.DataArg()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SummaryOf(r), rec.summary);
    EXPECT_TRUE(Contents(rec.app.Data()) == before);
}

TEST(Replay, OptionsThatWouldChangeTheRunAreRefused) {
    Recorded rec;
    Record(rec, {"--headless", "--frames", "10"});
    const std::pair<const char*, const char*> given[] = {
        {"--seed", "3"}, {"--frames", "3"}, {"--tap-at", "3"}, {"--key-at", "3:press"}};
    for (const auto& [option, value] : given) {
        const auto r = rec.app.Run({"--headless", "--replay", rec.file.string(), option, value});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string(option) + " cannot change it"), std::string::npos) << r.err;
    }
}

// A run the game cannot go on with leaves its replay in the data folder,
// named in the message; it plays back to the same stop.
TEST(Replay, AGameThatStopsOnAnErrorKeepsItsReplay) {
    AppRun app;
    const fs::path assets = app.OwnAssets();
    const std::string game = ReadBytes(assets / "scenes/Game.scene.json");
    WriteText(assets / "scenes/Game.scene.json", game.substr(0, game.size() / 2));
    auto r = app.Run({"--headless", "--frames", "900", "--quiet", "--data-dir", app.DataArg()});
    EXPECT_EQ(r.status, 1);
    const fs::path kept = app.Data() / "last-error.replay";
    EXPECT_NE(r.err.find("the run's replay: " + kept.string()), std::string::npos) << r.err;
    r = app.Run({"--headless", "--replay", kept.string(), "--quiet"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the game cannot go on"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not the recorded run"), std::string::npos) << r.err;
}

// A new best keeps its run in the data folder; the waiting screen's "WATCH
// BEST RUN" plays it back and comes back to the waiting screen, with the
// player's store as it was. Without a kept run the button is not there.
TEST(Replay, TheBestRunIsKeptAndWatchedChangingNothingStored) {
    AppRun app;
    const fs::path best = app.Data() / "best-run.replay";
    const std::vector<std::string> waiting = {"--headless", "--scene",  "Game",         "--frames",   "100",
                                              "--summary",  "--tap-at", "60@0.5,0.835", "--data-dir", app.DataArg()};
    // Nothing kept yet: the tap meets the track, and the one session plays on.
    auto r = app.Run(waiting);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

    r = app.Run({"--headless", "--autoplay", "--autoplay-miss-every", "5", "--frames", "3000", "--seed", "3", "--quiet",
                 "--data-dir", app.DataArg()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::is_regular_file(best));
    const auto kept = nlohmann::json::parse(ReadBytes(best));
    EXPECT_GT(kept["watchFrom"].get<long long>(), 0);
    EXPECT_NE(kept["summary"].get<std::string>().find("\"state\":\"final\",\"score\":5"), std::string::npos);
    r = app.Run({"--headless", "--replay", best.string(), "--quiet"});
    EXPECT_EQ(r.status, 0) << r.err;

    const std::string stored = app.Run({"prefs", "--data-dir", app.DataArg()}).out;
    EXPECT_NE(stored.find("\"bestRunKept\":1"), std::string::npos) << stored;
    r = app.Run(waiting);
    ASSERT_EQ(r.status, 0) << r.err;
    // The waiting screen until the press, the best run unseen in the
    // summary, then the waiting screen again for its hundred frames.
    EXPECT_NE(r.out.find("{\"frames\":61,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"frames\":100,"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("not the recorded run"), std::string::npos) << r.err;
    EXPECT_EQ(app.Run({"prefs", "--data-dir", app.DataArg()}).out, stored);
}
