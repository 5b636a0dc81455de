#pragma once
// The panel shown when a run is over: the final score, what the run won,
// a mark when it beat the best score, and a full-screen advertisement once
// the games counted (by the run's final result, which stores all a finished
// game changes in one batch) reach the ad manager's number.

#include "engine/data/UIEvent.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"

class GameOverScreen : public engine::Component {
public:
    engine::Ref<engine::Text> scoreText;
    // Panel content besides the score; each may be absent.
    engine::Ref<engine::SceneObject> newBestMark;
    engine::Ref<engine::Text> gemsWonText;
    // Raised once the panel is up and the result is stored: labels that
    // show stored numbers refresh from it.
    engine::UIEvent onShown;

    // What the run won, shown with the next Show.
    void SetRunResult(bool newBest, int gemsWon);
    void Show(int score);

    // Full-screen advertisements asked for in this process.
    static inline long long interstitialRequests = 0;

private:
    static void OnInterstitialAnswer(bool adOpened);
};
