// Broken data of every kind a hand or a disk makes, in every shipped file:
// cut short, values of the wrong kind, huge numbers, deep nesting, unknown
// keys, references to nothing and ids used twice. Each mutant must load or
// fail with a DataError that names its file; nothing else may escape.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/run/RegisterSceneTypes.h"
#include "tests/support/TestDir.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tests/support/Frames.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

// Mutants per file and kind: 3 keeps CI within seconds; OCTAROLL_MUTANTS
// asks for more (make mutate).
int PerKind() {
    // Unset, non-numeric, zero and negative values all end up as 0 or less here, so each of them
    // falls back to 3.
    const char* env = std::getenv("OCTAROLL_MUTANTS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 3;
}

// Binary mode keeps the bytes exact: the test writes this same text back once a file's mutants are
// done, so nothing may be translated on the way in.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every value of the document, by JSON pointer, for picking one at random.
void Pointers(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out, int depth = 0) {
    // Parents are listed before their children and the root comes first as the empty pointer, so a
    // call at depth 0 leaves at least one entry. Values more than 64 levels down are left out,
    // which bounds the recursion.
    if (depth > 64) return;
    out.push_back(at);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) Pointers(it.value(), at / it.key(), out, depth + 1);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) Pointers(j[i], at / i, out, depth + 1);
    }
}

using Mutation = std::function<std::string(const std::string& text, Json doc, std::mt19937& rng)>;

// With containersOnly set only objects stay, not arrays, because the caller then indexes the value
// with a string key. The root pointer is the fallback when no object is left; without the filter
// the list holds at least the root.
Json::json_pointer Pick(const Json& doc, std::mt19937& rng, bool containersOnly = false) {
    std::vector<Json::json_pointer> all;
    Pointers(doc, Json::json_pointer(), all);
    if (containersOnly) std::erase_if(all, [&](const auto& p) { return !doc.at(p).is_object(); });
    if (all.empty()) return Json::json_pointer();
    return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)];
}

// Each mutation gets the file both as text and as a parsed document. The document comes by value,
// so a lambda may edit it freely, while the generator comes by reference, so successive calls draw
// different mutants. The name beside each one appears in the failure trace.
const std::vector<std::pair<const char*, Mutation>>& Mutations() {
    static const std::vector<std::pair<const char*, Mutation>> list = {
        {"truncated",
         [](const std::string& text, Json, std::mt19937& rng) {
             // The length runs from 0 to size - 1, so at least one byte is lost. The text can't be
             // empty here, since the test has parsed it before mutating.
             return text.substr(0, std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng));
         }},
        {"wrong type",
         [](const std::string&, Json doc, std::mt19937& rng) {
             static const Json kinds[] = {"text", 7, -1, true, nullptr, Json::array(), Json::object(), 0.5};
             // The pick may be the root, which replaces the whole document, or a value that
             // already has the chosen type. A mutant may therefore still be valid and load.
             doc[Pick(doc, rng)] = kinds[std::uniform_int_distribution<int>(0, 7)(rng)];
             return doc.dump();
         }},
        {"huge number",
         [](const std::string&, Json doc, std::mt19937& rng) {
             // Edges of the number types: 1e308 fits a double but not a float, 4294967296 is one
             // past 32 unsigned bits, and 1e-320 becomes zero as a float. The lowest 64-bit
             // integer is written as a subtraction because its positive digits don't fit a long
             // long.
             static const Json numbers[] = {1e308, -1e308, 18446744073709551615ull, -9223372036854775807ll - 1,
                                            4294967296ll, 1e-320};
             doc[Pick(doc, rng)] = numbers[std::uniform_int_distribution<int>(0, 5)(rng)];
             return doc.dump();
         }},
        {"number no type holds",
         [](const std::string& text, Json, std::mt19937& rng) {
             // Holds the position just after each run of digits. In 12.5 the runs are 12 and 5, so
             // the insertion gives either 12e999.5, which is malformed, or 12.5e999, which
             // overflows a double. The edit is made on text because a Json number can't hold such
             // a value. Digits inside strings and keys count as well.
             std::vector<size_t> digits;
             for (size_t i = 0; i < text.size(); ++i) {
                 if (text[i] >= '0' && text[i] <= '9' &&
                     (i + 1 == text.size() || text[i + 1] < '0' || text[i + 1] > '9')) {
                     digits.push_back(i + 1);
                 }
             }
             if (digits.empty()) return text;
             std::string out = text;
             out.insert(digits[rng() % digits.size()], "e999");
             return out;
         }},
        {"deep nesting",
         [](const std::string&, Json doc, std::mt19937& rng) {
             const auto at = Pick(doc, rng);
             const bool arrays = rng() % 2;
             std::string open, close;
             for (int i = 0; i < 300; ++i) {
                 // The object form adds two levels per round, an object and its array, so 300
                 // rounds nest 600 deep; the plain array form nests 300 deep.
                 open += arrays ? "[" : R"({"children": [)";
                 close += arrays ? "]" : "]}";
             }
             // A marker string holds the place, so the nesting is spliced into the text and never
             // built as a Json value. The 10 characters replaced below are the marker's 8 and its
             // two quotes.
             doc[at] = "@@DEEP@@";
             std::string text = doc.dump();
             text.replace(text.find("\"@@DEEP@@\""), 10, open + "1" + close);
             return text;
         }},
        {"unknown key",
         [](const std::string&, Json doc, std::mt19937& rng) {
             doc[Pick(doc, rng, true)]["zz"] = 1;
             return doc.dump();
         }},
        {"missing reference",
         [](const std::string&, Json doc, std::mt19937& rng) {
             std::vector<Json::json_pointer> all;
             Pointers(doc, Json::json_pointer(), all);
             std::erase_if(all, [&](const auto& p) { return !doc.at(p).is_string(); });
             // Any string may be hit, including one that refers to nothing, such as a label, so
             // some of these mutants can load. A document without strings goes through unchanged.
             if (!all.empty()) doc[all[rng() % all.size()]] = "ghost/none.json";
             return doc.dump();
         }},
        {"duplicate reference",
         [](const std::string&, Json doc, std::mt19937& rng) {
             // An object listed twice: its id is then used twice.
             std::vector<Json::json_pointer> all;
             Pointers(doc, Json::json_pointer(), all);
             // Empty arrays are dropped along with the non-arrays, since the modulo by the list's
             // size below would otherwise divide by zero.
             std::erase_if(all, [&](const auto& p) { return !doc.at(p).is_array() || doc.at(p).empty(); });
             if (!all.empty()) {
                 Json& list = doc[all[rng() % all.size()]];
                 list.push_back(list[rng() % list.size()]);
             }
             return doc.dump();
         }},
    };
    return list;
}

class Mutants : public testing::Test {
protected:
    void SetUp() override {
        // Mutants overwrite files in place, so they work on a copy and the shipped assets stay
        // untouched.
        fs::copy(OCTAROLL_ASSETS_DIR, dir_.Path() / "assets", fs::copy_options::recursive);
        engine::Resources::UnloadAll();
        test_support::ResetProcessState();
        // The parent process builds this engine but never loads a scene or runs a frame with it.
        // Each forked child therefore starts from the same fresh state, whatever the mutants
        // before it did.
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, (dir_.Path() / "assets").string()});
        RegisterSceneTypes();
        engine_->AddStartupHook([] { Tollwick::AdmobAdManager::AdmobAdManager::Initialize(); });
        engine::Log::SetConsole(false);
    }
    void TearDown() override {
        // The engine goes first, so its scenes are gone before the resources they may use are
        // unloaded.
        engine_.reset();
        engine::Resources::UnloadAll();
        engine::Log::SetConsole(true);
    }

    fs::path Assets() const { return dir_.Path() / "assets"; }

    // Loads one file the way the game would; what escapes is the verdict.
    void LoadOne(const std::string& rel) {
        // Drops what is already loaded, so that the mutant on disk is read and not an earlier
        // copy.
        engine::Resources::UnloadAll();
        if (rel.starts_with("scenes/")) {
            engine_->Scenes().LoadNow(rel, -1);
        } else {
            engine::Resources::LoadPath(rel, nullptr);
        }
    }

    TestDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace

TEST_F(Mutants, EveryMutantLoadsOrFailsWithAClearError) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Assets())) {
        const std::string rel = fs::relative(e.path(), Assets()).generic_string();
        if (e.is_regular_file() && rel.ends_with(".json") && rel != "scenes/build.json" &&
            !rel.starts_with("services/") && !rel.starts_with("sprites/"))
            files.push_back(rel);
    }
    // Directory order is unspecified, and all files draw from one generator, so the order has to
    // be fixed for the mutants to repeat. A different mutant count or file set shifts the later
    // draws too: reproduce a failure with the same OCTAROLL_MUTANTS.
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 10u);
    std::mt19937 rng(7);  // the same mutants every run
    size_t loaded = 0, refused = 0;
    for (const std::string& rel : files) {
        const fs::path file = Assets() / rel;
        const std::string original = Read(file);
        const Json doc = Json::parse(original);
        for (const auto& [kind, mutate] : Mutations()) {
            for (int i = 0, n = PerKind(); i < n; ++i) {
                SCOPED_TRACE(std::string(kind) + " #" + std::to_string(i) + " of " + rel);
                const std::string mutant = mutate(original, doc, rng);
                // The temporary stream closes at the end of this statement, so the mutant is fully
                // on disk before the fork.
                std::ofstream(file, std::ios::binary | std::ios::trunc) << mutant;
                // Each mutant in a child of its own, so a crash is reported with
                // the mutant that caused it and the others still run.
                int fds[2];
                ASSERT_EQ(pipe(fds), 0);
                const pid_t pid = fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    close(fds[0]);
                    // The exit code carries the verdict: 0 loaded, 1 refused with the file named,
                    // 2 another exception, 3 a DataError without a file, 4 the message could not
                    // be sent.
                    int verdict = 0;
                    std::string what;
                    try {
                        LoadOne(rel);
                        // Frames over whatever did load, with taps, as a player
                        // starts a run.
                        for (int f = 0; f < 90; ++f) {
                            // Taps come on frames 2, 32 and 62, at the centre of a 1080 x 1920
                            // screen.
                            if (f % 30 == 2) engine::Input::QueueFingerTap({540, 960});
                            engine_->RunFrame(test_support::kFineStep);
                        }
                    } catch (const engine::DataError& e) {
                        verdict = e.File().empty() ? 3 : 1;
                        what = e.what();
                    } catch (const std::exception& e) {
                        verdict = 2;
                        what = e.what();
                    }
                    if (write(fds[1], what.data(), what.size()) < 0) verdict = 4;
                    // Leaves at once, without running exit handlers or flushing the stdio buffers
                    // copied from the parent, and without returning into the test loop.
                    _exit(verdict);
                }
                // The parent must give up its own write end, or the read below would never see the
                // end of the data and would hang.
                close(fds[1]);
                std::string what;
                char buf[4096];
                // The pipe is drained before waitpid: a child blocked on a message larger than the
                // pipe's buffer would never exit if the parent waited first.
                for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) what.append(buf, static_cast<size_t>(n));
                close(fds[0]);
                int status = 0;
                waitpid(pid, &status, 0);
                const std::string shown = mutant.size() > 300 ? mutant.substr(0, 300) + "..." : mutant;
                // The signal is tested first, because WEXITSTATUS means something only for a child
                // that exited normally.
                if (WIFSIGNALED(status)) {
                    ADD_FAILURE() << "crashed with signal " << WTERMSIG(status) << "\nmutant: " << shown;
                } else if (WEXITSTATUS(status) == 0) {
                    ++loaded;
                } else if (WEXITSTATUS(status) == 1) {
                    ++refused;
                } else {
                    ADD_FAILURE() << "not a clear error (" << WEXITSTATUS(status) << "): " << what
                                  << "\nmutant: " << shown;
                }
            }
        }
        // Later files may refer to this one, so it must be whole again before their mutants load.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    }
    // Guards against a loader that accepts everything. At 3 mutants for each of the 8 kinds, 20
    // files give 480 mutants, of which at least 21 must be refused.
    EXPECT_GT(refused, files.size());
    std::fprintf(stderr, "%zu files: %zu mutants loaded, %zu refused with a clear error\n", files.size(), loaded,
                 refused);
    RecordProperty("loaded", static_cast<int>(loaded));
    RecordProperty("refused", static_cast<int>(refused));
}
