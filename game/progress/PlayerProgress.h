#pragma once
// What the player owns and has reached, in one place that the run and the
// shop both read and write through: the best score, the gem balance, the
// games counted towards the next full-screen advertisement, the free-gems
// flag, and the owned and selected skins. Nothing is kept in memory: every
// question reads the preference store again, and every change is saved
// before the call returns (with its engine::PrefsBatch, when one is open).
//
// The owned skins are stored as their numbers joined by commas ("0,3,1").
// A copy from elsewhere may not read: then OwnedSkins() is none, with a
// warning that names the text, and the text is never replaced.

#include <optional>
#include <string_view>
#include <vector>

class PlayerProgress {
public:
    static int BestScore();
    static void SetBestScore(int value);
    static int Gems();
    static void SetGems(int value);
    // Saturates at the 32-bit limits.
    static void AddGems(int gems);
    static int GamesPlayed();
    static void SetGamesPlayed(int value);
    // The free-gems flag ("canAddGems", true while absent).
    static bool CanAddGems();
    static void SetCanAddGems(bool value);

    // The owned skins in the order bought; none while the stored text does
    // not read.
    static std::optional<std::vector<int>> OwnedSkins();
    static void SetOwnedSkins(const std::vector<int>& owned);
    // The stored choice as it is, in the catalogue or not.
    static int SelectedSkin();
    static void SetSelectedSkin(int index);

    // The stored owned list read strictly: none when a piece is not a
    // decimal 32-bit integer (an empty piece included).
    static std::optional<std::vector<int>> ParseOwned(std::string_view text);
};
