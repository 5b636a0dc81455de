/*
 * Reads argv against a tree of commands and writes the targets bound to their options and
 * positional words; the help text comes from the same tables. Parse scans the line once for
 * one-dash words, then walks it left to right, moving into a sub-command when its name turns up.
 * Targets are written as their words are read, so a refusal late in the line leaves the earlier
 * ones changed. Unknown names are answered with a suggestion from ClosestName, which ranks the
 * known ones by edit distance. Options, positionals and sub-commands have to be declared before
 * Parse runs.
 */
#include "app/CommandLine.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>
#include <cstdio>

namespace cli {
namespace {

std::string Lower(std::string text) {
    // The cast matters: tolower is undefined for negative values other than EOF, and a plain char
    // may be signed.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Edits (insert, delete, change, swap two neighbours) from a to b.
size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the cost of turning the first i letters of a into the first j of b. The extra row
    // and column stand for the empty prefix, reached by deletes or inserts alone.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // A swap costs one edit on top of the prefixes before both letters: "haed" is one edit
            // from "head", not two. The tests on i and j come first so that no index falls below
            // zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// A text of dashes alone becomes empty, which ClosestName answers with no name.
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

// "--word..." or "-h": what the reader takes for an option rather than a
// value. "-5" and "-10,0,100,100" are values.
bool LooksLikeOption(const std::string& arg) {
    // A lone "-" counts as a value. So does "--" here, which is why Parse tests for it separately.
    if (arg.size() < 2 || arg[0] != '-') return false;
    return arg[1] == '-' ? arg.size() > 2 : std::isalpha(static_cast<unsigned char>(arg[1])) != 0;
}

// One line of help: the name column, then the text folded at 80 columns.
void HelpLine(std::string& out, const std::string& left, const std::string& text) {
    constexpr size_t kColumn = 30, kWidth = 80;
    std::string line = "  " + left;
    // Two spaces must remain between name and text, so a name of more than 26 characters takes a
    // line of its own and the text starts on the next.
    if (line.size() + 2 > kColumn) {
        out += line + "\n";
        line.clear();
    }
    line.resize(kColumn, ' ');
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.size();
        if (end - start > kWidth - kColumn) {
            // The text has 50 columns. The fold falls on the last space at or before that width; a
            // single word longer than the column is not cut but runs on to its own end.
            const size_t space = text.rfind(' ', start + kWidth - kColumn);
            end = space == std::string::npos || space <= start ? text.find(' ', start + kWidth - kColumn) : space;
            if (end == std::string::npos) end = text.size();
        }
        if (!first) line.assign(kColumn, ' ');
        out += line + text.substr(start, end - start) + "\n";
        first = false;
        // Skips the spaces at the fold, so the next line starts with a word; when only spaces are
        // left, the text is done.
        start = text.find_first_not_of(' ', end);
        if (start == std::string::npos) break;
    }
    // With an empty text the loop never ran, and the name still has to be printed.
    if (first) out += line + "\n";
}

}  // namespace

// Only the target's address is kept, so the target must outlive Parse. The empty value name makes
// Help show the switch without one.
void Command::Flag(const std::string& name, bool& target, const std::string& help) {
    options_.push_back({name, "", help, nullptr, &target});
}

void Command::Option(const std::string& name, const std::string& valueName, const std::string& help, Take take,
                     bool repeatable) {
    options_.push_back({name, valueName, help, std::move(take), nullptr, repeatable});
}

void Command::Positional(const std::string& name, std::string& target, const std::string& help) {
    positionals_.push_back({name, help, &target});
}

Command& Command::Subcommand(const std::string& name, const std::string& about) {
    // Each command is held by pointer, so the reference returned here and the parent_ of its own
    // children stay valid when the list grows.
    commands_.push_back(std::make_unique<Command>(name, about));
    commands_.back()->parent_ = this;
    return *commands_.back();
}

// "octaroll", "octaroll prefs", "octaroll prefs set": who is speaking.
std::string Command::Path() const { return parent_ ? parent_->Path() + " " + name_ : name_; }

// The command's own options come first and hide a parent's of the same name. The climb goes on
// only while each command on the way takes its parent's options.
const Command::Opt* Command::Find(const std::string& name) const {
    for (const Opt& o : options_) {
        if (o.name == name) return &o;
    }
    return parentOptions_ && parent_ ? parent_->Find(name) : nullptr;
}

// The names an option typed here could have meant.
std::vector<std::string> Command::OptionNames() const {
    std::vector<std::string> names = {"--help", "-h"};
    if (!version_.empty()) names.push_back("--version");
    // Climbs the same chain as Find, so each option suggested from it is one that Find would
    // accept at this command.
    for (const Command* c = this; c; c = c->parentOptions_ ? c->parent_ : nullptr) {
        for (const Opt& o : c->options_) names.push_back(o.name);
    }
    return names;
}

// Every long option of the command and those below it: what a one-dash
// option could have meant.
void Command::LongNames(std::vector<std::string>& out) const {
    for (const std::string& name : OptionNames()) {
        // A command that takes its parent's options lists them again, hence the test for
        // duplicates.
        if (name.starts_with("--") && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
    for (const auto& sub : commands_) sub->LongNames(out);
}

std::string Command::Help() const {
    std::string out = about_ + "\nUsage: " + Path() + " [OPTIONS]";
    for (const Word& w : positionals_) out += " " + w.name;
    if (!commands_.empty()) out += " [COMMAND]";
    out += "\n";
    if (!positionals_.empty()) {
        out += "\nArguments:\n";
        for (const Word& w : positionals_) HelpLine(out, w.name, w.help);
    }
    out += "\nOptions:\n";
    HelpLine(out, "-h, --help", "Print this help and exit");
    if (!version_.empty()) HelpLine(out, "--version", "Print the version and exit");
    for (const Opt& o : options_) HelpLine(out, o.valueName.empty() ? o.name : o.name + " " + o.valueName, o.help);
    if (!commands_.empty()) {
        out += "\nCommands:\n";
        for (const auto& c : commands_) HelpLine(out, c->name_, c->about_);
    }
    return out;
}

std::optional<int> Command::Parse(int argc, const char* const* argv) {
    const auto usage = [](const Command* at, const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", at->Path().c_str(), message.c_str());
        return kUsageStatus;
    };
    // An option written with one dash and a word ("-headless") is refused
    // wherever it stands, before anything is taken: a reader of short flags
    // would see "-h" in it, and help.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") break;
        // "-h" passes by its length and "-5" by its digit. For "-headless=1" the value is dropped
        // and a dash added, so "--headless" is what gets compared.
        if (arg.size() > 2 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1]))) {
            std::vector<std::string> names;
            LongNames(names);
            const std::string near = ClosestName("-" + arg.substr(0, arg.find('=')), names);
            return usage(this, fmt::format("unknown option '{}'{}", Shown(arg),
                                           near.empty() ? "; options start with two dashes"
                                                        : fmt::format("; did you mean '{}'?", near)));
        }
    }

    Command* at = this;
    parsed_ = true;
    size_t words = 0;  // positionals of `at` filled
    // Holds the entries, not the names typed: an option given once before a sub-command and again
    // after it is still caught when both resolve to the parent's entry.
    std::vector<const Opt*> taken;
    bool onlyWords = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only the first "--" is dropped. After it every word is a positional, even one that
        // starts with a dash, and command names are no longer looked up.
        if (!onlyWords && arg == "--") {
            onlyWords = true;
            continue;
        }
        if (!onlyWords && LooksLikeOption(arg)) {
            // Help and version are answers, not errors: stdout and status 0.
            if (arg == "--help" || arg == "-h") {
                // The help is that of the command reached so far, and nothing after this word is
                // read.
                std::fputs(at->Help().c_str(), stdout);
                return 0;
            }
            if (arg == "--version" && !at->version_.empty()) {
                std::printf("%s\n", at->version_.c_str());
                return 0;
            }
            const size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            const Opt* o = at->Find(name);
            if (!o)
                return usage(at, fmt::format("unknown option '{}'{}", Shown(arg), DidYouMean(name, at->OptionNames())));
            // A switch never takes the next word: in "--sound false" the "false" is read as a word
            // of its own. It also skips the check for repeats, so the last one given wins.
            if (o->flag) {
                // "--sound=false" turns a switch off, as a script may write it.
                const std::string value = equals == std::string::npos ? "true" : arg.substr(equals + 1);
                if (value != "true" && value != "false" && value != "1" && value != "0")
                    return usage(
                        at, fmt::format("{} is a switch: true or false (or 1 or 0), not '{}'", name, Shown(value)));
                *o->flag = value == "true" || value == "1";
                continue;
            }
            // One value each: a second would silently win over the first.
            if (!o->repeatable && std::find(taken.begin(), taken.end(), o) != taken.end())
                return usage(at, fmt::format("{} is given twice", name));
            taken.push_back(o);
            std::string value;
            // After "=" anything goes, even an empty value or one with a dash. Otherwise the next
            // word is used up, unless it looks like an option: "--frames --seed 3" reports a
            // missing value instead of taking "--seed".
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < argc && !LooksLikeOption(argv[i + 1]) && std::string(argv[i + 1]) != "--") {
                value = argv[++i];
            } else {
                return usage(at, fmt::format("{} wants a value: {}", name, o->valueName));
            }
            if (std::string why = o->take(value); !why.empty()) return usage(at, fmt::format("{}: {}", name, why));
            continue;
        }
        // Positionals are filled before any command name is considered, so the parent's are
        // complete by the time a sub-command is entered and the count can restart for the child.
        if (words < at->positionals_.size()) {
            *at->positionals_[words++].target = arg;
            continue;
        }
        if (!onlyWords && !at->commands_.empty()) {
            const auto sub = std::find_if(at->commands_.begin(), at->commands_.end(),
                                          [&](const auto& c) { return c->name_ == arg; });
            if (sub == at->commands_.end()) {
                std::vector<std::string> names;
                for (const auto& c : at->commands_) names.push_back(c->name_);
                return usage(at, fmt::format("unknown command '{}'{}", Shown(arg), DidYouMean(arg, names)));
            }
            at = sub->get();
            at->parsed_ = true;
            words = 0;
            continue;
        }
        return usage(at, fmt::format("unexpected argument '{}'", Shown(arg)));
    }
    // Checking the last command is enough, since the ones above it had to be full before the walk
    // could leave them.
    if (words < at->positionals_.size()) return usage(at, at->positionals_[words].name + " is required");
    return std::nullopt;
}

}  // namespace cli

// Dashes and case are ignored in the comparison, but the name is returned as it was listed.
std::string ClosestName(const std::string& typed, const std::vector<std::string>& names) {
    const std::string bare = cli::Lower(cli::WithoutDashes(typed));
    if (bare.empty()) return {};
    std::string best;
    size_t bestDistance = 3;  // two edits at most
    for (const auto& name : names) {
        const std::string other = cli::Lower(cli::WithoutDashes(name));
        size_t d = cli::EditDistance(bare, other);
        // A name cut short ("--head") means the one it begins, the shortest first.
        if (bare.size() >= 3 && other.rfind(bare, 0) == 0) d = std::min<size_t>(d, 1);
        // Two edits of a three-letter word make any other word.
        if (d * 3 > other.size()) continue;
        // On equal distance the shorter name wins, then the one listed first. Three edits never
        // pass, because no name is shorter than the empty best.
        if (d < bestDistance || (d == bestDistance && name.size() < best.size())) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}
