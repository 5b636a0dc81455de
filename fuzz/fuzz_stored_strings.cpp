// Any bytes as a key and a value of the preference store: saved and read
// back exactly, and the JSON dump never fails.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        engine::Log::SetConsole(false);
        return std::filesystem::temp_directory_path() / ("octaroll-fuzz-" + std::to_string(getpid())) / "prefs.sqlite3";
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first zero byte divides key from value: "a\0b\0c" gives key "a" and value "b\0c". With
    // no zero byte, the whole input is the key and the value is empty.
    const size_t split = bytes.find('\0');
    const std::string key = bytes.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    {
        auto store = engine::PreferenceStore::Open(file);
        // The path stays the same for the whole process, so rows saved for an earlier input are
        // cleared first.
        store->DeleteAll();
        store->SetString(key, value);
        // The suffix makes this key longer than the string's, so neither overwrites the other.
        store->SetInt(key + "#n", static_cast<int32_t>(size));
        if (!store->Save()) __builtin_trap();
        (void)store->ToJson();
    }
    auto store = engine::PreferenceStore::Open(file);
    if (store->GetString(key) != value || store->GetInt(key + "#n") != static_cast<int32_t>(size)) __builtin_trap();
    (void)store->ToJson();
    return 0;
}
