#pragma once
// Everything the game remembers between launches. Every class that reads or
// writes a preference goes through these keys, so the names, the values read
// while a key is absent and the save after every write live here only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tollwick/extensions/PrefKey.h"

namespace Tollwick {

class PrefKeys {
public:
    // The best score ever reached, not the last run's.
    static constexpr PrefKey<int32_t> SCORE{"score", 0, true};
    // The player's gem balance.
    static constexpr PrefKey<int32_t> GEMS{"gems", 0, true};
    // Games finished since a full-screen advertisement was last shown.
    static constexpr PrefKey<int32_t> GAMES_PLAYED{"gamesPlayed", 0, true};
    // Whether the free-gems button may offer its reward.
    static constexpr PrefKey<bool> CAN_ADD_GEMS{"canAddGems", true, true};
    // Index of the selected skin in the skin catalogue.
    static constexpr PrefKey<int32_t> SELECTED_SKIN{"selectedSkin", 0, true};
    // Owned skin indices joined by a single comma in the order bought;
    // skin 0 is owned from the start.
    static constexpr PrefKey<std::string> UNLOCKED_SKINS{"unlockedSkins", "0", true};
    // The player has muted all sound.
    static constexpr PrefKey<bool> SOUND_OFF{"soundOff", false, true};
    // 1 once the reminder permission request has completed.
    static constexpr PrefKey<int32_t> NOTIFICATIONS_REQUESTED{"notificationsRequested", 0, true};
    // The player has switched off the buzz on a miss and on a new best.
    static constexpr PrefKey<bool> VIBRATION_OFF{"vibrationOff", false, true};

    enum class StoredType { Integer, IntegerAsBoolean, String };

    struct Entry {
        std::string_view name;
        StoredType type;
        int32_t integerDefault;        // integers, and booleans as 1 or 0
        std::string_view textDefault;  // strings
        bool savedAtOnce;
    };

    // The whole table, in a fixed order, for tools and checks that walk it.
    static constexpr std::array<Entry, 9> Table() {
        return {Describe(SCORE),         Describe(GEMS),
                Describe(GAMES_PLAYED),  Describe(CAN_ADD_GEMS),
                Describe(SELECTED_SKIN), Describe(UNLOCKED_SKINS),
                Describe(SOUND_OFF),     Describe(NOTIFICATIONS_REQUESTED),
                Describe(VIBRATION_OFF)};
    }

private:
    static constexpr Entry Describe(const PrefKey<int32_t>& k) {
        return {k.Name(), StoredType::Integer, k.Default(), {}, k.SavedAtOnce()};
    }
    static constexpr Entry Describe(const PrefKey<bool>& k) {
        return {k.Name(), StoredType::IntegerAsBoolean, k.Default() ? 1 : 0, {}, k.SavedAtOnce()};
    }
    static constexpr Entry Describe(const PrefKey<std::string>& k) {
        return {k.Name(), StoredType::String, 0, k.Default(), k.SavedAtOnce()};
    }
};

}  // namespace Tollwick
