#pragma once
// One persisted key of the preference store: its name, the value it reads as
// while absent, and whether every write is saved at once. Booleans are kept
// as the integers 1 and 0 and read as true only for a stored 1.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/platform/Prefs.h"

namespace Tollwick {

template <class T>
class PrefKey {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, bool> || std::is_same_v<T, std::string>,
                  "the preference store keeps integers, booleans as integers, and strings");

public:
    // Strings are given as views so the table can be built at compile time.
    using ValueIn = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T>;

    constexpr PrefKey(std::string_view name, ValueIn absent, bool savedAtOnce)
        : name_(name), absent_(absent), savedAtOnce_(savedAtOnce) {}

    constexpr std::string_view Name() const { return name_; }
    constexpr ValueIn Default() const { return absent_; }
    constexpr bool SavedAtOnce() const { return savedAtOnce_; }

    T Get() const {
        if constexpr (std::is_same_v<T, bool>) {
            if (!engine::Prefs::HasKey(name_)) return absent_;
            return engine::Prefs::GetInt(name_, 0) == 1;
        } else if constexpr (std::is_same_v<T, int32_t>) {
            return engine::Prefs::GetInt(name_, absent_);
        } else {
            return engine::Prefs::GetString(name_, absent_);
        }
    }

    // Writes the value and, for keys saved at once, the whole store, so the
    // value survives a crash right after the write.
    void Set(ValueIn value) const {
        if constexpr (std::is_same_v<T, bool>) {
            engine::Prefs::SetInt(name_, value ? 1 : 0);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            engine::Prefs::SetInt(name_, value);
        } else {
            engine::Prefs::SetString(name_, value);
        }
        if (savedAtOnce_) engine::Prefs::Save();
    }

    bool IsStored() const { return engine::Prefs::HasKey(name_); }

private:
    std::string_view name_;
    ValueIn absent_;
    bool savedAtOnce_;
};

}  // namespace Tollwick
