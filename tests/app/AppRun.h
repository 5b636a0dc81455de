#pragma once
// The game's executable run as a player or a script runs it, with a data
// folder and, when a test breaks some data, a copy of the assets of its own.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestDir.h"

class AppRun {
public:
    AppRun() { std::filesystem::create_directories(Data()); }

    std::filesystem::path Data() const { return dir_.Path() / "data"; }
    std::string DataArg() const { return Data().string(); }

    // A copy of the shipped assets that this test may break.
    std::filesystem::path OwnAssets() {
        const auto assets = dir_.Path() / "assets";
        if (!std::filesystem::exists(assets))
            std::filesystem::copy(OCTAROLL_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
        env_ = {"OCTAROLL_ASSETS=" + assets.string()};
        return assets;
    }

    std::vector<std::string> Args(std::vector<std::string> args) const {
        args.insert(args.begin(), OCTAROLL_BINARY);
        return args;
    }

    test_support::ChildResult Run(std::vector<std::string> args,
                                  std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
        return test_support::RunChild(Args(std::move(args)), limit, Env());
    }

    std::vector<std::string> Env() const {
        auto env = env_;
        env.push_back("SDL_AUDIODRIVER=dummy");
        return env;
    }

    const TestDir& Dir() const { return dir_; }

private:
    TestDir dir_;
    std::vector<std::string> env_;
};


inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}
