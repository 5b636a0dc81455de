/*
 * Tests how links leave the application and how the system language is read from the environment.
 * Links are followed either to a handler set for the test or, with none set, to an xdg-open script
 * that the test writes, puts first on PATH and reads back through a file. The handler and the
 * environment belong to the whole process, so each test has to put back what it changed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

using engine::Application;

namespace {

struct LinkCase {
    const char* url;
    // Stands both for the value OpenURL returns and for whether the handler gets the link at all.
    bool opened;
};

class LinkTest : public ::testing::Test {
protected:
    // The handler is shared by the whole process and captures locals of the test by reference, so
    // it must not outlive it. Clearing it also lets the tests below reach the real opener.
    void TearDown() override { Application::SetURLHandler(nullptr); }
};

}  // namespace

TEST_F(LinkTest, OnlyWebAndStoreLinksAreHandedOn) {
    const LinkCase cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"market://details?id=com.tollwick.octaroll", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"-e http://example.org", false},  // looks like an option to the opener
        {"example.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string seen;
        // Returns true every time, so a false from OpenURL can only come from the check made
        // before the handler.
        Application::SetURLHandler([&](const std::string& u) {
            seen = u;
            return true;
        });
        engine::LogCapture log;
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
        EXPECT_EQ(seen, c.opened ? c.url : "");
        if (!c.opened) {
            EXPECT_TRUE(log.ContainsSubstring("Refused to open a link"));
        }
    }
}

// The real opener gets the link as one argument of its own: nothing in it is
// read by a shell. A stand-in xdg-open on PATH records what it was given.
TEST_F(LinkTest, ShellCharactersReachTheOpenerAsOneArgument) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("octaroll-open-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "args.txt";
    {
        // The inner block closes the stream, which writes the script out; Linux also refuses to
        // run a file that is still open for writing.
        std::ofstream script(dir / "xdg-open");
        // Writes two lines, the number of arguments and then the first one, so a link split in
        // pieces shows up in the count.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    const std::string link = "https://example.org/a?b=1;touch${IFS}/tmp/pwned&c=$(id)|x'\"";
    EXPECT_TRUE(Application::OpenURL(link));
    std::string count, arg;
    // The opener runs on its own, so the record is awaited for up to 200 times 10 ms. It exists
    // before it is filled, hence the short extra sleep.
    for (int i = 0; i < 200 && !fs::exists(record); ++i) ::usleep(10000);
    ::usleep(20000);
    std::ifstream in(record);
    std::getline(in, count);
    std::getline(in, arg);
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, link);
}

// A link too long for any store page is refused with its own message, and
// the opener may write to its output (it goes to /dev/null, writable).
TEST_F(LinkTest, OverLongLinksAreRefusedAndTheOpenerCanWrite) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("octaroll-open-long-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "wrote.txt";
    {
        std::ofstream script(dir / "xdg-open");
        // The && asks both writes to succeed, so a closed or unwritable stdout or stderr is
        // recorded as "failed".
        script << "#!/bin/sh\nif echo opening \"$1\" && echo warning >&2; then r=ok; else r=failed; fi\n"
               << "echo $r > '" << record.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    engine::LogCapture log;
    // The prefix has 23 characters and 200 * 1024 is 204800, which gives the 204823 named in the
    // message.
    const std::string huge = "https://example.org/?q=" + std::string(200 * 1024, 'a');
    EXPECT_FALSE(Application::OpenURL(huge));
    EXPECT_TRUE(log.ContainsSubstring("Refused to open a link of 204823 characters"));
    EXPECT_FALSE(log.ContainsSubstring("xdg-open is not available"));
    EXPECT_FALSE(fs::exists(record));

    // This prefix has 20 characters, so the link is exactly kMaxLinkLength long: the limit itself
    // is still allowed.
    EXPECT_TRUE(Application::OpenURL("https://example.org/" + std::string(Application::kMaxLinkLength - 20, 'b')));
    std::string result;
    // Waits for a line of text, not just for the file, because the shell creates the file before
    // echo writes to it.
    for (int i = 0; i < 300 && result.empty(); ++i) {
        ::usleep(10000);
        std::ifstream in(record);
        std::getline(in, result);
    }
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
    EXPECT_EQ(result, "ok");
}

TEST(SystemLanguageTest, FromTheLocaleEnvironment) {
    struct Case {
        const char* language;  // the desktop's list of preferred languages
        const char* lcAll;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "de_DE.UTF-8", "German"},
        {"", "fr_FR", "de_DE.UTF-8", "French"},
        {"", "", "C", "English"},
        {"", "", "", "English"},
        {"", "pt_BR.UTF-8", "", "Portuguese"},
        {"", "", "xx_YY", "Unknown"},
        {"fr", "", "", "French"},                  // alone, on a machine with no locale set
        {"fr", "de_DE.UTF-8", "en_US", "French"},  // before LC_ALL and LANG
        {"xx:ru_RU:de", "", "en_US", "Russian"},   // the first one known
        {"xx:yy", "", "de_DE", "German"},          // none known: the locale decides
    };
    const char* const vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::string> saved;
    for (const char* v : vars) saved.push_back(std::getenv(v) ? std::getenv(v) : "");
    // An inherited LC_MESSAGES ranks before LANG and could decide the cases meant for LANG, so it
    // is cleared here and put back at the end.
    unsetenv("LC_MESSAGES");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "/" + c.lcAll + "/" + c.lang);
        setenv("LANGUAGE", c.language, 1);
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LANG", c.lang, 1);
        // Asked again after every change, so an answer remembered from an earlier case would fail.
        EXPECT_EQ(Application::SystemLanguage(), c.expected);
    }
    for (size_t i = 0; i < std::size(vars); ++i) setenv(vars[i], saved[i].c_str(), 1);
}
