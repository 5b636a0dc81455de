#pragma once
// Reads the first scene's files on a thread of its own while the window and
// its GL context are being made: the scene, every JSON file it names (and
// those name, and so on), the settings assets under Resources/, and the
// pictures they name, decoded. Nothing here touches the engine, GL or SDL.
//
// The loaders ask for a file as usual; when the thread holds it they get it
// from here instead of from the disk. A file the thread could not read or
// parse is simply not held: the loader then reads it itself and gives its
// usual error, naming file and JSON path. What is held is dropped by Finish
// (the first scene is in), so a later load always reads the disk.

#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/TypeInfo.h"

namespace engine {

class AssetPreloader {
public:
    // Turns a file into what its loader wants (a decoded picture). Runs on
    // the loader thread: it must touch nothing shared. Throws or returns an
    // empty value when the file cannot be read; the loader then reads it.
    using Decoder = std::function<std::any(const std::filesystem::path& file)>;

    struct Settings {
        std::filesystem::path root;               // the assets folder
        std::string scene;                        // name or path; empty: build index 0
        std::map<std::string, Decoder> decoders;  // by extension, ".png"
        std::chrono::milliseconds bound{5000};    // longest wait for the thread
    };

    // Starts the thread; one preloader at a time is asked by the loaders.
    explicit AssetPreloader(Settings settings);
    // Stops the thread (it ends between two files) and joins it.
    ~AssetPreloader();
    AssetPreloader(const AssetPreloader&) = delete;
    AssetPreloader& operator=(const AssetPreloader&) = delete;

    // From now on the loaders read the disk; the thread frees what it still
    // holds and ends.
    void Finish();

    // What the loaders call, on the thread that owns the preloader (as all
    // loading is). Both wait for the thread the first time, within the
    // bound; past it they say so once and get nothing from then on.
    // The parsed JSON of `file`, handed over once.
    static std::optional<Json> TakeJson(const std::filesystem::path& file);
    // The decoded form of `file`, handed over once; the taker copies what it
    // keeps, so the thread's heap can go back whole at Finish.
    static std::any TakeDecoded(const std::filesystem::path& file);

    // Files held once the thread is done (within the bound), for tests.
    size_t JsonCount();
    size_t DecodedCount();

private:
    void Run();
    bool WaitReady();
    static std::string Key(const std::filesystem::path& file);

    Settings settings_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;  // the thread is done
    std::condition_variable wake_;   // the thread may free what it holds
    std::atomic<bool> stop_{false};
    bool done_ = false;
    bool finished_ = false;
    bool abandoned_ = false;
    std::map<std::string, Json> json_;
    std::map<std::string, std::any> decoded_;
    std::thread thread_;

    static std::atomic<AssetPreloader*> current_;
};

}  // namespace engine
