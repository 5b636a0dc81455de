#include "engine/data/AssetPreloader.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace fs = std::filesystem;

std::atomic<AssetPreloader*> AssetPreloader::current_{nullptr};

namespace {

// Enough for every file the game ships; a tree that names more is read
// by the loaders as usual.
constexpr size_t kMaxFiles = 512;

bool EndsWith(const std::string& s, std::string_view ext) { return s.size() > ext.size() && s.ends_with(ext); }

}  // namespace

[[gnu::cold]] AssetPreloader::AssetPreloader(Settings settings) : settings_(std::move(settings)) {
    current_.store(this);
    thread_ = std::thread([this] { Run(); });
}

[[gnu::cold]] AssetPreloader::~AssetPreloader() {
    AssetPreloader* self = this;
    current_.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

[[gnu::cold]] void AssetPreloader::Finish() {
    AssetPreloader* self = this;
    current_.compare_exchange_strong(self, nullptr);
    // The thread frees what nobody took, off the frame.
    std::lock_guard lock(mutex_);
    finished_ = true;
    wake_.notify_all();
}

std::string AssetPreloader::Key(const fs::path& file) { return file.lexically_normal().string(); }

[[gnu::cold]] bool AssetPreloader::WaitReady() {
    std::unique_lock lock(mutex_);
    if (abandoned_) return false;
    if (!ready_.wait_for(lock, settings_.bound, [this] { return done_; })) {
        abandoned_ = true;
        stop_ = true;
        Log::Error(fmt::format("The asset loader did not finish within {} ms; the game reads its files itself.",
                               settings_.bound.count()));
        return false;
    }
    return true;
}

[[gnu::cold]] std::optional<Json> AssetPreloader::TakeJson(const fs::path& file) {
    AssetPreloader* p = current_.load();
    if (!p || !p->WaitReady()) return std::nullopt;
    std::lock_guard lock(p->mutex_);
    auto it = p->json_.find(Key(file));
    if (it == p->json_.end()) return std::nullopt;
    // A copy: made in the taker's heap, which reuses it once it is freed.
    std::optional<Json> out(it->second);
    p->json_.erase(it);
    return out;
}

[[gnu::cold]] std::any AssetPreloader::TakeDecoded(const fs::path& file) {
    AssetPreloader* p = current_.load();
    if (!p || !p->WaitReady()) return {};
    std::lock_guard lock(p->mutex_);
    auto it = p->decoded_.find(Key(file));
    if (it == p->decoded_.end()) return {};
    std::any out = std::move(it->second);
    p->decoded_.erase(it);
    return out;
}

size_t AssetPreloader::JsonCount() {
    WaitReady();
    std::lock_guard lock(mutex_);
    return json_.size();
}

size_t AssetPreloader::DecodedCount() {
    WaitReady();
    std::lock_guard lock(mutex_);
    return decoded_.size();
}

// The class runs a few times a process, at start-up: laid out for size.
[[gnu::cold]] void AssetPreloader::Run() {
    const fs::path& root = settings_.root;
    std::map<std::string, Json> json;
    std::map<std::string, std::any> decoded;
    std::vector<std::string> files;  // paths under the root, in the order found
    std::error_code ec;

    // Only what the loaders could open themselves: inside the root, a file.
    auto add = [&](const std::string& rel) __attribute__((cold)) {
        if (rel.empty() || rel.find("..") != std::string::npos || fs::path(rel).is_absolute()) return;
        if (files.size() >= kMaxFiles || std::find(files.begin(), files.end(), rel) != files.end()) return;
        if (fs::is_regular_file(root / rel, ec)) files.push_back(rel);
    };
    auto addJsonIn = [&](const fs::path& folder, bool below) __attribute__((cold)) {
        for (auto it = fs::recursive_directory_iterator(root / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!below) it.disable_recursion_pending();
            if (it->path().extension() == ".json") add(it->path().lexically_relative(root).generic_string());
        }
    };
    auto parse = [&](const std::string& rel) __attribute__((cold))->const Json* {
        const fs::path file = root / rel;
        try {
            Json& held = json[Key(file)];
            held = SceneLoader::ReadJsonFromDisk(file.string());
            return &held;
        } catch (const std::exception&) {
            json.erase(Key(file));
            return nullptr;  // the loader reads it again and names the fault
        }
    };

    std::string scene = settings_.scene;
    if (const Json* list = parse("scenes/build.json"); list && list->is_array()) {
        for (const Json& entry : *list) {
            const std::string path = entry.is_string() ? entry.get<std::string>() : std::string();
            if (scene.empty()) scene = path;
            if (path == scene || SceneManager::NameOf(path) == scene) {
                scene = path;
                break;
            }
        }
    }
    if (!scene.empty() && !EndsWith(scene, ".json")) scene = "scenes/" + scene + ".scene.json";
    add(scene);
    // Settings assets and templates are also found by resource name.
    addJsonIn("Resources", true);

    // Strings that name files further down; the nesting of a parsed file is
    // already bounded by ParseJson, so this walk is too.
    std::vector<const Json*> walk;
    for (size_t i = 0; i < files.size() && !stop_; ++i) {
        const std::string rel = files[i];
        const std::string ext = fs::path(rel).extension().string();
        if (ext == ".json") {
            const Json* doc = parse(rel);
            if (doc) walk.assign(1, doc);
            while (!walk.empty()) {
                const Json* j = walk.back();
                walk.pop_back();
                if (j->is_string()) {
                    const std::string& s = j->get_ref<const std::string&>();
                    if (EndsWith(s, ".json") || settings_.decoders.count(fs::path(s).extension().string())) add(s);
                } else if (j->is_structured()) {
                    for (const Json& child : *j) walk.push_back(&child);
                }
            }
        } else if (auto d = settings_.decoders.find(ext); d != settings_.decoders.end()) {
            try {
                std::any value = d->second(root / rel);
                if (value.has_value()) decoded[Key(root / rel)] = std::move(value);
            } catch (const std::exception&) {
                // Left to the loader, which gives the error.
            }
            addJsonIn(fs::path(rel).parent_path(), false);  // a picture's import settings sit beside it
        }
    }

    std::unique_lock lock(mutex_);
    json_ = std::move(json);
    decoded_ = std::move(decoded);
    done_ = true;
    ready_.notify_all();
    // Leftovers are freed here once the first scene is in, or at the stop.
    wake_.wait(lock, [this] { return finished_ || stop_; });
    json = std::move(json_);
    decoded = std::move(decoded_);
    json_.clear();
    decoded_.clear();
    lock.unlock();
    json.clear();
    decoded.clear();
#ifdef __GLIBC__
    // This thread's own heap would keep its pages, which no other thread
    // reuses: they go back now, before the first frame's peak.
    malloc_trim(0);
#endif
}

}  // namespace engine
