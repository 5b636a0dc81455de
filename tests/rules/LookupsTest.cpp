// Two ways reach an object that is one of its kind: the host, for whoever
// made it, and X::Current() for everyone else. A third way (an Instance()
// accessor, a search of the scenes in the shipped code) is how the house
// came to have four.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rules/SourceTree.h"

namespace {

bool Shipped(const std::string& file) {
    for (const char* top : {"app/", "host/", "game/", "tollwick/", "services/"}) {
        if (file.rfind(top, 0) == 0) return true;
    }
    return false;
}

// The lines of the shipped code (the engine aside: it owns the search) that
// reach one of a kind by a way other than the two.
std::vector<std::string> ThirdWays(const std::string& file, const std::string& text) {
    static const std::regex instance(R"(\bInstance\s*\(\s*\))");
    static const std::regex search(R"(\bFindFirst\s*<)");
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        const std::string where = file + ":" + std::to_string(n);
        if (std::regex_search(line, instance)) out.push_back(where + ": an Instance() (name it Current())");
        // The run controller's own Current() is the one search allowed.
        if (std::regex_search(line, search) && line.find("GameManager::Current()") == std::string::npos)
            out.push_back(where + ": a search of the scenes (give the type a Current())");
    }
    return out;
}

TEST(Lookups, TheShippedCodeReachesOneOfAKindByCurrentOrTheHost) {
    std::vector<std::string> wrong;
    for (const std::string& file : rules::SourceFiles()) {
        if (!Shipped(file)) continue;
        for (const std::string& w : ThirdWays(file, rules::Read(rules::Root() / file))) wrong.push_back(w);
    }
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
}

TEST(Lookups, TheCheckFindsEachThirdWay) {
    EXPECT_EQ(ThirdWays("f.cpp", "auto* a = AudioManager::Instance();\n").size(), 1u);
    EXPECT_EQ(ThirdWays("f.cpp", "static Queue& Instance ( );\n").size(), 1u);
    EXPECT_EQ(ThirdWays("f.cpp", "auto* g = engine::FindFirst<Player>();\n").size(), 1u);
    EXPECT_TRUE(ThirdWays("f.cpp", "auto* a = AudioManager::Current();\nGetInstanceId();\n").empty());
    EXPECT_TRUE(ThirdWays("f.cpp", "GameManager* GameManager::Current() { return engine::FindFirst<GameManager>(); }\n")
                    .empty());
}

}  // namespace
