/*
 * Forwards each static preference call to the store that is current at that moment, so switching
 * stores takes effect with the very next call.
 */
#include "engine/platform/Prefs.h"

#include <memory>

#include "engine/platform/PreferenceStore.h"

namespace engine {
namespace {

PreferenceStore* current = nullptr;

PreferenceStore& Fallback() {
    // Kept for the life of the process, so values written here are still found after switching to
    // another store and back.
    static std::unique_ptr<PreferenceStore> store = PreferenceStore::InMemory();
    return *store;
}

}  // namespace

void Prefs::Use(PreferenceStore* store) { current = store; }

PreferenceStore& Prefs::Store() { return current ? *current : Fallback(); }

int32_t Prefs::GetInt(std::string_view key, int32_t def) { return Store().GetInt(key, def); }
void Prefs::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view def) { return Store().GetString(key, def); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }
bool Prefs::Save() { return Store().Save(); }

// The batch keeps to the store it opened on, even if Use changes it.
PrefsBatch::PrefsBatch() : store_(&Prefs::Store()) { store_->BeginBatch(); }

PrefsBatch::~PrefsBatch() { Commit(); }

bool PrefsBatch::Commit() {
    if (!store_) return true;
    PreferenceStore* store = store_;
    // Cleared before EndBatch, so the destructor or a second Commit closes nothing twice; such a
    // later call returns true even if this save failed.
    store_ = nullptr;
    return store->EndBatch();
}

}  // namespace engine
