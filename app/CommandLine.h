#pragma once
// The executable's command line: a command with its options, positional
// words and sub-commands, read from argv. Help and version go to stdout with
// status 0; any usage error is one short line on stderr with status 2,
// naming the closest option or command when the one typed is near it.
//
// Options have two dashes and a word ("--frames 10" or "--frames=10");
// "-h" is the one short option. An option's value is checked and stored as
// it is read, in the order typed; the first refusal ends the reading.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The status of a usage error, whichever layer finds it.
inline constexpr int kUsageStatus = 2;

namespace cli {

// Checks a value and stores it: the message for the player when it is
// refused ("wants a number from 1 to 10, not 'x'"), or empty.
using Take = std::function<std::string(const std::string& value)>;

class Command {
public:
    Command(std::string name, std::string about) : name_(std::move(name)), about_(std::move(about)) {}
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // A switch: "--name" sets target ("--name=false" clears it).
    void Flag(const std::string& name, bool& target, const std::string& help);
    // An option with a value, shown in help as "--name VALUE". Given twice,
    // it is refused, unless repeatable: then each value is taken in turn.
    void Option(const std::string& name, const std::string& valueName, const std::string& help, Take take,
                bool repeatable = false);
    // A word every use of the command gives, in this order.
    void Positional(const std::string& name, std::string& target, const std::string& help);
    // "--version" prints text.
    void Version(std::string text) { version_ = std::move(text); }
    Command& Subcommand(const std::string& name, const std::string& about);
    // Options this command does not know are looked up in its parent's:
    // `prefs set KEY VALUE --data-dir D`.
    void TakeParentOptions() { parentOptions_ = true; }

    // Whether the command line named this command (the root: always).
    bool Parsed() const { return parsed_; }
    const std::string& Name() const { return name_; }
    std::string Help() const;

    // Reads argv into the command's targets. Nothing when the run goes on;
    // else the status to exit with, its lines written.
    std::optional<int> Parse(int argc, const char* const* argv);

private:
    struct Opt {
        std::string name;       // with its dashes
        std::string valueName;  // empty: a flag
        std::string help;
        Take take;
        bool* flag = nullptr;
        bool repeatable = false;
    };
    struct Word {
        std::string name, help;
        std::string* target;
    };

    std::string Path() const;
    const Opt* Find(const std::string& name) const;
    std::vector<std::string> OptionNames() const;
    void LongNames(std::vector<std::string>& out) const;

    std::string name_, about_, version_;
    Command* parent_ = nullptr;
    bool parentOptions_ = false;
    bool parsed_ = false;
    std::vector<Opt> options_;
    std::vector<Word> positionals_;
    std::vector<std::unique_ptr<Command>> commands_;
};

}  // namespace cli

// The name among names closest to typed, when it is close enough to be
// what was meant; empty otherwise.
std::string ClosestName(const std::string& typed, const std::vector<std::string>& names);
