/*
 * Checks which folder comes out as the default data folder for various XDG_DATA_HOME and HOME
 * values, and what path the preference file gets inside a given folder. EnvVar changes the real
 * process environment and puts it back when its scope ends, so one case does not leak into the
 * next.
 */
#include "engine/platform/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string here because the setenv or unsetenv below may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Held as a bare pointer, so the name must outlive the object; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(DataDir, FollowsXdgDataHomeElseHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/octaroll"},
        {"/data/xdg/", "/data/xdg/octaroll"},
        {std::nullopt, "/home/player/.local/share/octaroll"},
        {"", "/home/player/.local/share/octaroll"},
        {"relative/dir", "/home/player/.local/share/octaroll"},  // relative values are ignored
    };
    EnvVar home("HOME", "/home/player");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        // Normalising works on the text alone, so none of these folders has to exist.
        EXPECT_EQ(engine::DefaultDataDir().lexically_normal(), std::filesystem::path(c.expected));
    }
}

TEST(DataDir, WithoutHomeStillGivesAnAbsoluteFolder) {
    EnvVar xdg("XDG_DATA_HOME", std::nullopt);
    EnvVar home("HOME", std::nullopt);
    const auto dir = engine::DefaultDataDir();
    EXPECT_TRUE(dir.is_absolute());
    EXPECT_EQ(dir.filename(), "octaroll");
}

TEST(DataDir, PreferenceFileLivesInTheDataFolder) {
    EXPECT_EQ(engine::PreferenceFile("/data/octaroll"), std::filesystem::path("/data/octaroll/prefs.sqlite3"));
}
