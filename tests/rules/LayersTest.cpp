// The house rules about includes, read from the layer table in
// docs/CONVENTIONS.md: a file includes only its own room and the rooms its
// row names, never up a layer, never another folder's private parts (its
// .cpp files, a detail/ folder), never by a path that climbs out with "..";
// and no two libraries include each other, however far round.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rules/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using rules::LayerRow;

// Checks the tree's includes against the layer table, looks for libraries that include each other
// in a circle, and tries both checks on made-up input. RowFor finds the row a file falls under,
// and Allowed and Private judge one included path; LibraryOf turns files into the nodes of a graph
// that WayRound searches. Paths are compared as text from the root, by prefix, so folder names
// must keep their closing slash: without it engine/ui would also match engine/uikit/.
bool Under(const std::string& path, const std::string& folder) { return path.rfind(folder, 0) == 0; }

// The most specific row for a path: the longest folder it lies in.
const LayerRow* RowFor(const std::vector<LayerRow>& table, const std::string& path) {
    const LayerRow* best = nullptr;
    for (const LayerRow& row : table) {
        if (Under(path, row.folder) && (!best || row.folder.size() > best->folder.size())) best = &row;
    }
    return best;
}

// Rooms match by prefix, so a row that names engine/ also admits engine/ui/Text.h, and a file
// under the game/ row may include anything below game/.
bool Allowed(const LayerRow& row, const std::string& included) {
    if (row.everything || Under(included, row.folder)) return true;
    return std::any_of(row.mayInclude.begin(), row.mayInclude.end(),
                       [&](const std::string& room) { return Under(included, room); });
}

// Says only that a path is some folder's private part; the caller has to excuse the folder it
// belongs to.
bool Private(const std::string& included) {
    return included.size() > 4 && (included.ends_with(".cpp") || included.find("/detail/") != std::string::npos);
}

// The library a shipped file is built into: the nearest folder above it with
// a CMakeLists.txt (engine/scene/ and engine/data/ are one, built from
// engine/). Empty for the tests, benchmarks and tools, which may include
// anything.
std::string LibraryOf(const std::string& file) {
    static const std::vector<std::string> shipped = {"app/", "host/", "game/", "tollwick/", "services/", "engine/"};
    if (std::none_of(shipped.begin(), shipped.end(), [&](const std::string& top) { return Under(file, top); }))
        return {};
    // Climbs until a build file turns up. With none in engine/scene/, a header there ends at
    // engine/. The path is relative, so the parent of its top folder is empty and ends the loop.
    for (fs::path dir = fs::path(file).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(rules::Root() / dir / "CMakeLists.txt")) return dir.generic_string() + "/";
    }
    return {};
}

using Graph = std::map<std::string, std::set<std::string>>;

// A way round from `from` back to itself, or empty when there is none.
std::vector<std::string> WayRound(const Graph& graph, const std::string& from) {
    // Works as a stack of the branch being tried: a step is pushed before it is explored and
    // popped if it leads nowhere, so on success it holds the whole circle with `from` at both
    // ends.
    std::vector<std::string> path{from};
    std::set<std::string> seen;
    // A lambda cannot name itself, so it is handed itself as the first argument in order to
    // recurse.
    auto walk = [&](auto&& self, const std::string& at) -> bool {
        const auto it = graph.find(at);
        if (it == graph.end()) return false;
        for (const std::string& next : it->second) {
            path.push_back(next);
            if (next == from) return true;
            // A library is walked only once, even if several others lead to it: if it did not
            // reach `from` the first time, it will not later. This also ends the search on circles
            // that do not pass through `from`.
            if (seen.insert(next).second && self(self, next)) return true;
            path.pop_back();
        }
        return false;
    };
    // After a failed search the path still holds `from`, so an empty list is returned in its
    // place.
    return walk(walk, from) ? path : std::vector<std::string>{};
}

std::string Joined(const std::vector<std::string>& path) {
    std::string out;
    for (const std::string& step : path) out += (out.empty() ? "" : " -> ") + step;
    return out;
}

TEST(Layers, TheTableInTheConventionsCoversEveryFolderOfCode) {
    const auto table = rules::LayerTable();
    // With an empty table the include test below would skip every file and pass, so a table that
    // cannot be found has to fail here.
    ASSERT_GE(table.size(), 6u) << "no layer table found in docs/CONVENTIONS.md";
    for (const std::string& file : rules::SourceFiles()) {
        EXPECT_NE(RowFor(table, file), nullptr) << file << " lies in no folder of the layer table";
    }
}

TEST(Layers, EveryIncludePointsDownOrIntoItsOwnRoom) {
    const auto table = rules::LayerTable();
    std::vector<std::string> wrong;
    for (const std::string& file : rules::SourceFiles()) {
        const LayerRow* row = RowFor(table, file);
        if (!row) continue;  // the test above says so
        for (const rules::Include& inc : rules::IncludesOf(file)) {
            const std::string where = file + ":" + std::to_string(inc.line) + " includes \"" + inc.text + "\"";
            // Looks at the include as written, before it is resolved, and moves on so that it is
            // reported once.
            if (inc.text.find("..") != std::string::npos) {
                wrong.push_back(where + ": a path that climbs out of its folder");
                continue;
            }
            const std::string included = inc.resolved;
            if (included.empty()) continue;  // a system or generated header
            // The file's own folder and what lies below it: game/run/A.cpp may include
            // game/run/detail/X.h, but a file in game/run/sub/ may not.
            const std::string folder = fs::path(file).parent_path().string() + "/";
            if (Private(included) && !Under(included, folder)) {
                wrong.push_back(where + ": another folder's private part");
            } else if (!Allowed(*row, included)) {
                wrong.push_back(where + ": " + row->folder + " may not include it (see docs/CONVENTIONS.md)");
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
}

TEST(Layers, NoTwoLibrariesIncludeEachOther) {
    Graph graph;
    std::map<std::pair<std::string, std::string>, std::string> firstInclude;
    for (const std::string& file : rules::SourceFiles()) {
        const std::string from = LibraryOf(file);
        if (from.empty()) continue;
        for (const rules::Include& inc : rules::IncludesOf(file)) {
            const std::string to = inc.resolved.empty() ? std::string() : LibraryOf(inc.resolved);
            // Includes within one library are left out, or it would appear as a circle with
            // itself.
            if (to.empty() || to == from) continue;
            graph[from].insert(to);
            // emplace keeps the entry already there, so the message names the first include found
            // between the two libraries.
            firstInclude.emplace(std::pair(from, to), file + ":" + std::to_string(inc.line));
        }
    }
    // If no build files were found the graph would be empty and the test would pass without
    // checking anything.
    ASSERT_GE(graph.size(), 10u) << "the shipped libraries were not found";
    std::vector<std::string> circles;
    for (const auto& [library, _] : graph) {
        // The search starts from each library in turn, so a circle of three is listed three times,
        // once from each member.
        const std::vector<std::string> round = WayRound(graph, library);
        if (round.empty()) continue;
        // A way round has at least two entries, and its first two are an edge of the graph,
        // recorded along with its first include, so at() finds it.
        circles.push_back(Joined(round) + " (first: " + firstInclude.at({round[0], round[1]}) + ")");
    }
    EXPECT_TRUE(circles.empty()) << "libraries that include each other; put what both need in a room under "
                                    "both (as game/progress/ is for the run and the shop): "
                                 << testing::PrintToString(circles);
}

// The checker itself, on made-up graphs.
TEST(Layers, AWayRoundIsFoundHoweverFar) {
    const Graph circle = {{"a/", {"b/"}}, {"b/", {"c/"}}, {"c/", {"a/"}}};
    EXPECT_EQ(Joined(WayRound(circle, "a/")), "a/ -> b/ -> c/ -> a/");
    // Here c/ is reached both from a/ and through b/, which is no circle; it also has no entry of
    // its own, which the search must take as a dead end.
    const Graph line = {{"a/", {"b/", "c/"}}, {"b/", {"c/"}}};
    EXPECT_TRUE(WayRound(line, "a/").empty());
    EXPECT_TRUE(WayRound(line, "c/").empty());
    EXPECT_EQ(LibraryOf("engine/scene/Engine.h"), LibraryOf("engine/data/Codec.cpp")) << "one library";
    EXPECT_EQ(LibraryOf("game/run/GameManager.h"), "game/run/");
    EXPECT_EQ(LibraryOf("tests/game/run/RunFixture.h"), "");
}

// The checker itself, on a few made-up includes.
TEST(Layers, TheRulesReadTheTableAsWritten) {
    const auto table = rules::ParseLayerTable(R"(
```
game/       may include tollwick/, engine/
game/economy/  may include game/progress/, engine/
engine/     includes only itself and the third-party libraries
engine/core/  includes nothing else of the engine
engine/ui/  may include engine/core/
tests/      may include every room
```
)");
    // Only the six rows count, not the fence lines around them.
    ASSERT_EQ(table.size(), 6u);
    struct Case {
        const char* file;
        const char* included;
        bool allowed;
    };
    // The cases cover falling back on a wider row (game/run/ has none and uses game/) and a
    // narrower row taking away what the wider one gives (engine/core/ may not include engine/ui/).
    for (const Case& c :
         {Case{"game/run/A.cpp", "engine/ui/Text.h", true}, Case{"game/run/A.cpp", "game/economy/B.h", true},
          Case{"game/economy/A.cpp", "game/run/GameManager.h", false},
          Case{"engine/ui/A.cpp", "game/run/GameManager.h", false}, Case{"engine/core/A.h", "engine/ui/Text.h", false},
          Case{"engine/ui/A.h", "engine/core/Log.h", true}, Case{"engine/ui/A.h", "engine/render/Mesh.h", false},
          Case{"tests/x/T.cpp", "app/Options.h", true}}) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.included);
        const LayerRow* row = RowFor(table, c.file);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Allowed(*row, c.included), c.allowed);
    }
    EXPECT_TRUE(Private("engine/scene/Engine.cpp"));
    EXPECT_TRUE(Private("engine/scene/detail/Pool.h"));
    EXPECT_FALSE(Private("engine/scene/Engine.h"));
}

}  // namespace
