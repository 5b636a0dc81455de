#pragma once
// The source tree as the house-rule tests read it: the code files, their
// includes, the Markdown pages, and the layer table of docs/CONVENTIONS.md.

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace rules {

namespace fs = std::filesystem;

inline fs::path Root() { return OCTAROLL_SOURCE_DIR; }

inline std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Paths from the root, with forward slashes; build folders, hidden folders
// and installed packages left out.
inline std::vector<std::string> FilesEndingIn(const std::vector<std::string>& endings) {
    std::vector<std::string> out;
    const fs::path root = Root();
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            const bool top = it.depth() == 0;
            if (name.starts_with(".") || name == "node_modules" || (top && name.starts_with("build")))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        for (const std::string& end : endings) {
            if (name.ends_with(end)) {
                out.push_back(fs::relative(it->path(), root).generic_string());
                break;
            }
        }
    }
    return out;
}

inline std::vector<std::string> SourceFiles() { return FilesEndingIn({".h", ".cpp", ".c", ".hpp"}); }

struct Include {
    int line = 0;
    std::string text;      // as written between the quotes
    std::string resolved;  // from the root; empty when no file of the tree is meant
};

inline std::vector<Include> IncludesOf(const std::string& file) {
    static const std::regex pattern(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> out;
    std::istringstream lines(Read(Root() / file));
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, pattern)) continue;
        Include inc{n, m[1].str(), ""};
        const fs::path beside = fs::path(file).parent_path() / inc.text;
        std::error_code ec;
        if (fs::exists(Root() / beside, ec)) {
            inc.resolved = beside.lexically_normal().generic_string();
        } else if (fs::exists(Root() / inc.text, ec)) {
            inc.resolved = fs::path(inc.text).lexically_normal().generic_string();
        }
        out.push_back(inc);
    }
    return out;
}

// One row of the layer table: a folder, and the rooms below it that it may include.
struct LayerRow {
    std::string folder;
    std::vector<std::string> mayInclude;
    bool everything = false;
};

// The first fenced block after the heading "## Layers" of a Markdown page.
inline std::vector<LayerRow> ParseLayerTable(const std::string& page) {
    std::vector<LayerRow> rows;
    const size_t heading = page.find("## Layers");
    const size_t open = page.find("```", heading == std::string::npos ? 0 : heading);
    if (open == std::string::npos) return rows;
    const size_t start = page.find('\n', open);
    const size_t close = page.find("```", start);
    if (start == std::string::npos || close == std::string::npos) return rows;
    std::istringstream lines(page.substr(start + 1, close - start - 1));
    static const std::regex row(R"(^(\S+/)\s+(.*)$)");
    static const std::regex room(R"(([a-z_]+/(?:[a-z_]+/)*))");
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        LayerRow r{m[1].str(), {}, false};
        const std::string rest = m[2].str();
        if (rest.find("every room") != std::string::npos) {
            r.everything = true;
        } else if (rest.starts_with("may include")) {
            for (std::sregex_iterator it(rest.begin(), rest.end(), room), end; it != end; ++it)
                r.mayInclude.push_back((*it)[1].str());
        }
        rows.push_back(r);
    }
    return rows;
}

inline std::vector<LayerRow> LayerTable() { return ParseLayerTable(Read(Root() / "docs/CONVENTIONS.md")); }

}  // namespace rules
