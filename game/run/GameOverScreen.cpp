#include "game/run/GameOverScreen.h"

#include <fmt/format.h>

void GameOverScreen::Show(int score) {
    if (scoreText) scoreText->SetText(fmt::format("{}", score));
    Owner().SetActive(true);
}
