#pragma once
// The game's preference calls, on one current store. The store is not owned;
// until one is set, an in-memory store made on first use serves.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore;

class Prefs {
public:
    // nullptr goes back to the in-memory store.
    static void Use(PreferenceStore* store);
    static PreferenceStore& Store();

    static int32_t GetInt(std::string_view key, int32_t def = 0);
    static void SetInt(std::string_view key, int32_t value);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

// Holds the saves of the writes made in its scope and commits them together
// when it goes, so a kill in between leaves all of them or none.
class PrefsBatch {
public:
    PrefsBatch();
    ~PrefsBatch();
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;

    // Closes the batch now; false when its save failed.
    bool Commit();

private:
    PreferenceStore* store_;
};

}  // namespace engine
