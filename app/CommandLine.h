#pragma once
// How the executable answers its command line: help and version on stdout
// with status 0; any usage error as one short line on stderr with status 2,
// naming the closest option or command when the one typed is near it.

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// The status of a usage error, whichever layer finds it.
inline constexpr int kUsageStatus = 2;

// Parses argv into app (its options and sub-commands all set up). Nothing
// when the run goes on; else the status to exit with, its lines written.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv);

// The name among names closest to typed, when it is close enough to be
// what was meant; empty otherwise.
std::string ClosestName(const std::string& typed, const std::vector<std::string>& names);
