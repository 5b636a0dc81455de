#include "app/CommandLine.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// "octaroll", "octaroll prefs", "octaroll prefs set": who is speaking.
std::string CommandPath(const CLI::App* app) {
    std::string path;
    for (; app && app->get_parent(); app = app->get_parent()) path = " " + app->get_name() + path;
    return "octaroll" + path;
}

int Usage(const CLI::App* app, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", CommandPath(app).c_str(), message.c_str());
    return kUsageStatus;
}

// The deepest command the parser has got into.
const CLI::App* Deepest(const CLI::App* app) {
    for (;;) {
        const auto parsed = app->get_subcommands();
        if (parsed.empty()) return app;
        app = parsed.back();
    }
}

std::vector<const CLI::App*> SubcommandsOf(const CLI::App* app) {
    return app->get_subcommands([](const CLI::App*) { return true; });
}

std::vector<std::string> OptionNames(const CLI::App* app) {
    std::vector<std::string> names;
    for (const CLI::Option* opt : app->get_options()) {
        for (const auto& n : opt->get_lnames()) names.push_back("--" + n);
        for (const auto& n : opt->get_snames()) names.push_back("-" + n);
    }
    return names;
}

// Every long option of the command and those below it: what a one-dash
// option could have meant.
void LongNames(const CLI::App* app, std::vector<std::string>& out) {
    for (const CLI::Option* opt : app->get_options()) {
        for (const auto& n : opt->get_lnames()) {
            if (std::find(out.begin(), out.end(), "--" + n) == out.end()) out.push_back("--" + n);
        }
    }
    for (const CLI::App* sub : SubcommandsOf(app)) LongNames(sub, out);
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Edits (insert, delete, change, swap two neighbours) from a to b.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string WithoutDashes(const std::string& name) {
    const size_t start = name.find_first_not_of('-');
    return start == std::string::npos ? std::string() : name.substr(start);
}

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& names) {
    const std::string near = ClosestName(typed, names);
    return near.empty() ? "" : fmt::format("; did you mean '{}'?", near);
}

// What a player typed, cut short: a pasted wall of text stays off the terminal.
std::string Shown(const std::string& text) { return text.size() <= 40 ? text : text.substr(0, 37) + "..."; }

// An option written with one dash and a word ("-headless"): the parser
// would read it as a row of one-letter flags, and "-h" among them is help.
std::optional<int> OneDashWords(const CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") break;
        if (arg.size() > 2 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1]))) {
            std::vector<std::string> names;
            LongNames(&app, names);
            const std::string name = arg.substr(0, arg.find('='));
            const std::string near = ClosestName("-" + name, names);
            return Usage(&app, fmt::format("unknown option '{}'{}", Shown(arg),
                                           near.empty() ? "; options start with two dashes"
                                                        : fmt::format("; did you mean '{}'?", near)));
        }
    }
    return std::nullopt;
}

void AllowExtras(CLI::App* app) {
    app->allow_extras();
    for (CLI::App* sub : app->get_subcommands([](CLI::App*) { return true; })) AllowExtras(sub);
}

// The first word a command did not take, said as a mistake, with the
// closest name the command knows.
std::optional<int> Leftovers(const CLI::App* app) {
    for (; app; app = app->get_subcommands().empty() ? nullptr : app->get_subcommands().back()) {
        const auto extras = app->remaining(false);
        if (extras.empty()) continue;
        const std::string& word = extras.front();
        if (word.size() > 1 && word[0] == '-') {
            const std::string name = word.substr(0, word.find('='));
            return Usage(app, fmt::format("unknown option '{}'{}", Shown(word), DidYouMean(name, OptionNames(app))));
        }
        std::vector<std::string> commands;
        for (const CLI::App* sub : SubcommandsOf(app)) commands.push_back(sub->get_name());
        if (commands.empty()) return Usage(app, fmt::format("unexpected argument '{}'", Shown(word)));
        return Usage(app, fmt::format("unknown command '{}'{}", Shown(word), DidYouMean(word, commands)));
    }
    return std::nullopt;
}

}  // namespace

std::string ClosestName(const std::string& typed, const std::vector<std::string>& names) {
    const std::string bare = Lower(WithoutDashes(typed));
    if (bare.empty()) return {};
    std::string best;
    size_t bestDistance = 3;  // two edits at most
    for (const auto& name : names) {
        const std::string other = Lower(WithoutDashes(name));
        size_t d = EditDistance(bare, other);
        // A name cut short ("--head") means the one it begins, the shortest first.
        if (bare.size() >= 3 && other.rfind(bare, 0) == 0) d = std::min<size_t>(d, 1);
        // Two edits of a three-letter word make any other word.
        if (d * 3 > other.size()) continue;
        if (d < bestDistance || (d == bestDistance && name.size() < best.size())) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    if (auto status = OneDashWords(app, argc, argv)) return status;
    AllowExtras(&app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version are answers, not errors: stdout and status 0.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::string message = e.what();
        message = message.substr(0, message.find('\n'));
        return Usage(Deepest(&app), message);
    }
    return Leftovers(&app);
}
