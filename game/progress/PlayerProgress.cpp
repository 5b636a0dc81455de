/*
 * Reads and writes the player's progress through typed preference keys, holding no state of its
 * own. Most accessors pass a single value straight through; the owned skins are turned into
 * comma-joined text by JoinOwned and back by ParseOwned. The two have to agree on the format, or a
 * list that was saved would no longer read.
 */
#include "game/progress/PlayerProgress.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "tollwick/extensions/PrefKeys.h"

namespace {
using Tollwick::PrefKeys;

// The comma goes before every number but the first, since ParseOwned refuses a trailing one. An
// empty list gives empty text, which it refuses too.
std::string JoinOwned(const std::vector<int>& owned) {
    std::string text;
    for (size_t i = 0; i < owned.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(owned[i]);
    }
    return text;
}
}  // namespace

int PlayerProgress::BestScore() { return PrefKeys::SCORE.Get(); }
void PlayerProgress::SetBestScore(int value) { PrefKeys::SCORE.Set(value); }
int PlayerProgress::Gems() { return PrefKeys::GEMS.Get(); }
void PlayerProgress::SetGems(int value) { PrefKeys::GEMS.Set(value); }
int PlayerProgress::GamesPlayed() { return PrefKeys::GAMES_PLAYED.Get(); }
void PlayerProgress::SetGamesPlayed(int value) { PrefKeys::GAMES_PLAYED.Set(value); }
bool PlayerProgress::CanAddGems() { return PrefKeys::CAN_ADD_GEMS.Get(); }
void PlayerProgress::SetCanAddGems(bool value) { PrefKeys::CAN_ADD_GEMS.Set(value); }
int PlayerProgress::SelectedSkin() { return PrefKeys::SELECTED_SKIN.Get(); }
void PlayerProgress::SetSelectedSkin(int index) { PrefKeys::SELECTED_SKIN.Set(index); }

void PlayerProgress::AddGems(int gems) {
    // Added in 64 bits so the sum cannot overflow before it is clamped: 2147483600 plus 100
    // becomes 2147483647. A negative amount subtracts and may take the balance below zero.
    const long long sum = static_cast<long long>(Gems()) + gems;
    SetGems(static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX)));
}

std::optional<std::vector<int>> PlayerProgress::ParseOwned(std::string_view text) {
    std::vector<int> owned;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        int value = 0;
        const char* end = piece.data() + piece.size();
        const auto [ptr, ec] = std::from_chars(piece.data(), end, value);
        // The number must fill the whole piece: "3x" stops short of the end, " 3" does not parse,
        // and a value too large for an int reports an error. One bad piece rejects the entire
        // list. Repeats and negative numbers pass.
        if (piece.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
        owned.push_back(value);
        // A piece with no comma after it is the last; "0,3," still has an empty piece to come and
        // is refused on the next pass.
        if (comma == std::string_view::npos) return owned;
        start = comma + 1;
    }
}

std::optional<std::vector<int>> PlayerProgress::OwnedSkins() {
    // Kept in a local string because ParseOwned only views the text and the warning quotes it
    // afterwards.
    const std::string text = PrefKeys::UNLOCKED_SKINS.Get();
    std::optional<std::vector<int>> owned = ParseOwned(text);
    if (!owned) {
        engine::Log::Warning(
            fmt::format("The stored \"{}\" text \"{}\" is not a list of skin numbers; only skin 0 counts as owned "
                        "and no skin can be bought until it reads again.",
                        PrefKeys::UNLOCKED_SKINS.Name(), text));
    }
    return owned;
}

void PlayerProgress::SetOwnedSkins(const std::vector<int>& owned) { PrefKeys::UNLOCKED_SKINS.Set(JoinOwned(owned)); }
