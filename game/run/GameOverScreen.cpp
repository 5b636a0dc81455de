#include "game/run/GameOverScreen.h"

#include <fmt/format.h>

#include "engine/platform/MainThreadQueue.h"
#include "game/progress/PlayerProgress.h"
#include "tollwick/ads/AdmobAdManager.h"

void GameOverScreen::SetRunResult(bool newBest, int gemsWon) {
    if (newBestMark) newBestMark->SetActive(newBest);
    if (gemsWonText) gemsWonText->SetText(fmt::format("+{}", gemsWon));
}

void GameOverScreen::Show(int score) {
    if (scoreText) scoreText->SetText(fmt::format("{}", score));
    Owner().SetActive(true);
    onShown.Invoke();

    auto* ads = Tollwick::AdmobAdManager::AdmobAdManager::Current();
    if (!ads || PlayerProgress::GamesPlayed() < ads->LevelsToShowInterstitialAd()) return;
    ++interstitialRequests;
    // The answer may come on the advertising SDK's thread, or at once.
    ads->ShowInterstitialAdIfLoaded(
        [](bool adOpened) { engine::MainThreadQueue::Post([adOpened] { OnInterstitialAnswer(adOpened); }); });
}

void GameOverScreen::OnInterstitialAnswer(bool adOpened) {
    // Counting starts again only once one was really shown and closed.
    if (adOpened) PlayerProgress::SetGamesPlayed(0);
}
