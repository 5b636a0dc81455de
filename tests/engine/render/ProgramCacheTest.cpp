/*
 * Checks that a linked GL program kept on disk is reused, and that a bad copy costs no more than a
 * compile. The fixture points the process-wide cache at a folder in its own test directory. Build
 * then reports whether the program came from there, so the tests read as runs of misses (false)
 * and hits (true). Stored and Overwrite reach the kept file directly to compare or damage it
 * between builds. The last test watches which of the render system's programs appear as files
 * while frames run.
 */
#include <GLES3/gl3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderProgram.h"
#include "tests/support/TestDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const char* kVertex =
    "#version 300 es\nlayout(location = 0) in vec2 aPos;\nuniform vec2 uShift;\n"
    "void main() { gl_Position = vec4(aPos + uShift, 0.0, 1.0); }\n";
const char* kFragment =
    "#version 300 es\nprecision mediump float;\nuniform vec4 uTint;\nout vec4 fragColor;\n"
    "void main() { fragColor = uTint; }\n";
// Declares the same uniforms as kFragment, so the checks in Build hold for both, while the
// differing source text must count as another shader.
const char* kOtherFragment =
    "#version 300 es\nprecision mediump float;\nuniform vec4 uTint;\nout vec4 fragColor;\n"
    "void main() { fragColor = uTint.bgra; }\n";

class ProgramCacheTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so the skip has to be
        // noticed here before the cache is used without a GL context.
        if (IsSkipped()) return;
        ProgramCache::UseFolder(dir.Path() / "programs");
        if (!ProgramCache::Enabled()) GTEST_SKIP() << "this driver hands out no program binaries";
    }
    void TearDown() override {
        // The folder is a static setting that would outlive this fixture, so it is cleared while
        // dir still exists.
        ProgramCache::UseFolder({});
        GlRenderTest::TearDown();
    }
    // Builds the test program afresh; it must link either way and find its uniforms.
    bool Build(const char* fragment = kFragment) {
        ShaderProgram p;
        std::string error;
        EXPECT_TRUE(p.Build("probe", kVertex, fragment, error)) << error;
        EXPECT_GE(p.Uniform("uTint"), 0);
        EXPECT_GE(p.Uniform("uShift"), 0);
        return p.FromCache();
    }
    std::string Stored() {
        // If the file can't be opened, the result is an empty string.
        std::ifstream in(ProgramCache::FileOf("probe"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Overwrite(const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the next Build reads them.
        std::ofstream(ProgramCache::FileOf("probe"), std::ios::binary | std::ios::trunc) << bytes;
    }
    TestDir dir;
};

}  // namespace

TEST_F(ProgramCacheTest, TheSecondStartLinksTheStoredProgram) {
    EXPECT_FALSE(Build());
    ASSERT_TRUE(fs::is_regular_file(ProgramCache::FileOf("probe")));
    EXPECT_TRUE(Build());
    // Another shader under the same name is compiled, then kept instead.
    EXPECT_FALSE(Build(kOtherFragment));
    EXPECT_TRUE(Build(kOtherFragment));
    // One copy is kept per name, so the other shader has displaced this one.
    EXPECT_FALSE(Build());
}

// Whatever stands where a program was kept, the game compiles, draws and
// keeps a good copy for the next start.
TEST_F(ProgramCacheTest, ADamagedCopyIsCompiledOverNeverTrusted) {
    // A byte flipped `at` from the start, or from the end when negative.
    const auto flip = [](long at) {
        return [at](std::string b) {
            // With 100 bytes, -9 flips index 91, and 12 flips index 12.
            b[size_t(at < 0 ? long(b.size()) + at : at)] ^= 0x01;
            return b;
        };
    };
    struct Case {
        const char* what;
        std::function<std::string(std::string good)> damage;
        // Whether the damage must be logged. A key that doesn't match is an ordinary miss and
        // stays quiet.
        bool warns;
    };
    const Case cases[] = {
        {"truncated", [](std::string g) { return g.substr(0, g.size() / 2); }, true},
        {"shorter than its header", [](std::string g) { return g.substr(0, 7); }, true},
        {"empty", [](std::string) { return std::string(); }, true},
        {"a flipped byte in the driver's part", flip(-9), true},
        {"a flipped byte in the length", flip(12), true},
        {"someone else's file", [](std::string g) { return std::string(g.size(), 'x'); }, true},
        {"another driver's or shader's key", flip(16), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.Path() / "programs");
        EXPECT_FALSE(Build());
        const std::string good = Stored();
        // The flips index as far as 16 from the start and 9 from the end, so the size must be
        // known before any damage is done.
        ASSERT_GT(good.size(), 32u);
        Overwrite(c.damage(good));
        int warnings = 0;
        const int sink =
            Log::AddSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
        EXPECT_FALSE(Build());
        // The sink holds a reference to this round's counter and must go before the counter does.
        Log::RemoveSink(sink);
        EXPECT_EQ(warnings > 0, c.warns);
        // Byte equality relies on the driver giving the same binary for the same source twice.
        EXPECT_EQ(Stored(), good);
        EXPECT_TRUE(Build());
    }
}

TEST_F(ProgramCacheTest, AFolderInThePlaceOfAProgramOnlyCostsACompile) {
    fs::create_directories(ProgramCache::FileOf("probe"));
    EXPECT_FALSE(Build());
    EXPECT_FALSE(Build());
    EXPECT_TRUE(fs::is_directory(ProgramCache::FileOf("probe")));
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeMadeOnlyCostsACompile) {
    // Nothing can be created beneath a regular file, whatever the user's permissions, so making
    // the folder is sure to fail.
    std::ofstream(dir.Path() / "file") << "in the way";
    ProgramCache::UseFolder(dir.Path() / "file" / "programs");
    EXPECT_FALSE(Build());
    EXPECT_FALSE(Build());
}

// A first screen with no camera (the consent card) draws only its UI: the
// scene's and the sprites' programs wait for the second frame, unless a
// camera looks from the first.
TEST_F(ProgramCacheTest, TheFirstFrameBuildsOnlyTheProgramsItDraws) {
    const auto built = [](const char* name) { return fs::is_regular_file(ProgramCache::FileOf(name)); };
    Frame();
    EXPECT_FALSE(built("lit"));
    EXPECT_FALSE(built("quad"));
    Frame();
    EXPECT_TRUE(built("lit"));
    EXPECT_TRUE(built("quad"));

    fs::remove_all(dir.Path() / "programs");
    // Assigning alone would construct the new system while the old one still lived on the same
    // engine.
    render.reset();
    render = std::make_unique<RenderSystem>(*eng);
    eng->CreateObject("camera")->AddComponent<Camera>();
    Frame();
    EXPECT_TRUE(built("lit"));
    EXPECT_FALSE(built("quad"));
}
