// Every path of the tree a Markdown page names (the docs, the READMEs, the
// primers) is there: a page that sends a reader to a file that has gone is
// wrong, and the reader cannot tell.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/rules/SourceTree.h"

namespace {

namespace fs = std::filesystem;

// The folders of the tree a page may send a reader to.
constexpr const char* kTops =
    "app|host|game|tollwick|services|engine|assets|tools|tests|bench|fuzz|docs|scripts|web|cmake|\\.ci";

// Paths named in a page: from one of the tree's folders, or a relative link.
std::vector<std::string> NamedPaths(const std::string& text) {
    static const std::regex path(std::string(R"((?:^|[\s`(\[*"'])((?:)") + kTops + R"()/[A-Za-z0-9_./-]*))");
    static const std::regex link(R"(\]\(([^)#\s]+)(?:#[^)]*)?\))");
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it) {
        std::string p = (*it)[1].str();
        while (!p.empty() && (p.back() == '.' || p.back() == ',')) p.pop_back();
        out.push_back(p);
    }
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
        const std::string target = (*it)[1].str();
        if (target.find("://") == std::string::npos) out.push_back(target);
    }
    return out;
}

TEST(DocPaths, EveryPathAPageNamesExists) {
    std::vector<std::string> missing;
    for (const std::string& page : rules::FilesEndingIn({".md"})) {
        const fs::path dir = fs::path(page).parent_path();
        std::set<std::string> seen;
        for (const std::string& named : NamedPaths(rules::Read(rules::Root() / page))) {
            // Placeholders and patterns name no one file.
            if (named.find_first_of("<>*…") != std::string::npos || named.find("...") != std::string::npos) continue;
            if (!seen.insert(named).second) continue;
            // A class or a function may be named by its header without the ".h".
            bool there = false;
            for (const fs::path& base : {rules::Root(), rules::Root() / dir}) {
                std::error_code ec;
                there = there || fs::exists(base / named, ec) || fs::exists(base / (named + ".h"), ec);
            }
            if (!there) missing.push_back(page + " names " + named);
        }
    }
    EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
}

TEST(DocPaths, PathsAreFoundInProseCodeAndLinks) {
    const auto named = NamedPaths(
        "see `engine/core/Log.h`, (game/run/) and [rules](CONVENTIONS.md#x); "
        "not build/app/octaroll or https://example.org/a.");
    EXPECT_EQ(named, (std::vector<std::string>{"engine/core/Log.h", "game/run/", "CONVENTIONS.md"}));
}

}  // namespace
