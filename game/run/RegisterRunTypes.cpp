/*
 * Ties the run's components to the strings that data names them by, and hooks the process-wide
 * counters to the engine's reset. Each Register call starts a chain in which Field and Method pair
 * a string with a member, so a member can be renamed in C++ while its string stays. Required
 * stands right after the field it marks, so a field slipped in between would take the mark over.
 */
#include "game/run/RegisterRunTypes.h"

#include "game/economy/RegisterEconomyTypes.h"
#include "game/economy/SkinManager.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraFollow.h"
#include "game/run/Cube.h"
#include "game/run/FogColor.h"
#include "game/run/GameManager.h"
#include "game/run/GameOverScreen.h"
#include "game/run/ParticlesColorController.h"
#include "game/run/PauseScreen.h"
#include "game/run/Player.h"
#include "game/run/PromptPlacement.h"
#include "game/run/RunFeedback.h"
#include "game/run/UIClick.h"
#include "game/run/WatchBestRunButton.h"
#include "tollwick/ui/ReviveScreen.h"

void RegisterRunTypes() {
    using engine::TypeRegistry;
    // The ball is dressed by the skin manager, so a scene with a ball needs the skin types too.
    RegisterEconomyTypes();
    // What the run counts for the whole process starts again with every engine.
    engine::Engine::AddProcessReset("run", [] {
        // These are static members, so they outlive the components that change them and would
        // carry over into the next engine.
        GameManager::runsFinished = 0;
        GameManager::GameStarted = false;
        GameOverScreen::interstitialRequests = 0;
    });
    // The fields are bound as plain members: a length given here does not pass through SetLength.
    // The id is left out because SpawnCube numbers each plank.
    TypeRegistry::Register<Cube>("Cube")
        .Field("cube", &Cube::cube)
        .Field("cubePosition", &Cube::cubePosition)
        .Required()
        .Field("gem", &Cube::gem)
        .Field("length", &Cube::length)
        .Field("width", &Cube::width)
        .Field("offset", &Cube::offset)
        .Method("UpdateScale", &Cube::UpdateScale)
        .Method("SetGemEnabled", &Cube::SetGemEnabled);
    // With a skinManager set, OnStart overwrites skin. GameManager also reads playerWidth to place
    // the ball: with the defaults its centre starts at 1.2 + 0.125 + 0.25 = 1.575.
    TypeRegistry::Register<Player>("Player")
        .Field("skinManager", &Player::skinManager)
        .Field("skin", &Player::skin)
        .Field("rb", &Player::rb)
        .Required()
        .Field("meshRenderer", &Player::meshRenderer)
        .Field("playerWidth", &Player::playerWidth)
        .Method("ActivatePhysics", &Player::ActivatePhysics)
        .Method("ResetPos", &Player::ResetPos);
    // Show fills in only the score; the best mark and the gems won come from SetRunResult, which
    // FinalResult calls first.
    TypeRegistry::Register<GameOverScreen>("GameOverScreen")
        .Field("scoreText", &GameOverScreen::scoreText)
        .Field("newBestMark", &GameOverScreen::newBestMark)
        .Field("gemsWonText", &GameOverScreen::gemsWonText)
        .Field("onShown", &GameOverScreen::onShown)
        .Method("Show", &GameOverScreen::Show);
    // The required references are the ones GameManager follows without a null test, while
    // gameOverScreen, reviveScreen and scoreText are tested before use. GameManager also passes
    // the strings ActivateTapToPlay and GameOver to Invoke, so keep both places alike.
    TypeRegistry::Register<GameManager>("GameManager")
        .Field("cubePrefab", &GameManager::cubePrefab)
        .Required()
        .Field("cubeLayer", &GameManager::cubeLayer)
        .Field("playerTransform", &GameManager::playerTransform)
        .Required()
        .Field("player", &GameManager::player)
        .Required()
        .Field("gameOverScreen", &GameManager::gameOverScreen)
        .Field("reviveScreen", &GameManager::reviveScreen)
        .Field("tapToPlay", &GameManager::tapToPlay)
        .Required()
        .Field("scoreText", &GameManager::scoreText)
        .Field("gemParticlesPrefab", &GameManager::gemParticlesPrefab)
        .Method("StartGame", &GameManager::StartGame)
        .Method("ActivateTapToPlay", &GameManager::ActivateTapToPlay)
        .Method("UpdateScoreUI", &GameManager::UpdateScoreUI)
        .Method("GameOver", &GameManager::GameOver)
        .Method("Revive", &GameManager::Revive);
    TypeRegistry::Register<CameraFollow>("CameraFollow")
        .Field("playerTransform", &CameraFollow::playerTransform)
        .Required();
    // The colour setters are write-only properties, bound in data by name.
    TypeRegistry::Register<FogColor>("FogColor").Method("Color", &FogColor::SetColor);
    TypeRegistry::Register<ParticlesColorController>("ParticlesColorController")
        .Field("system", &ParticlesColorController::system)
        .Required()
        .Method("StartColor", &ParticlesColorController::SetStartColor);
    // GameManager calls Jump when the roll ends and the point is scored, not at the tap.
    TypeRegistry::Register<AudioManager>("AudioManager")
        .Method("UIClick", &AudioManager::UIClick)
        .Method("GemCollect", &AudioManager::GemCollect)
        .Method("Jump", &AudioManager::Jump);
    TypeRegistry::Register<UIClick>("UIClick");
    // The authored height is not a field, since OnStart reads it from the prompt's own rect.
    TypeRegistry::Register<PromptPlacement>("PromptPlacement")
        .Field("ball", &PromptPlacement::ball)
        .Required()
        .Field("ballRadius", &PromptPlacement::ballRadius)
        .Field("keepAbove", &PromptPlacement::keepAbove)
        .Field("gap", &PromptPlacement::gap);
    TypeRegistry::Register<WatchBestRunButton>("WatchBestRunButton").Method("Watch", &WatchBestRunButton::Watch);
    engine::Engine::AddProcessReset("watch best run", [] { WatchBestRunButton::ResetStatics(); });
    // PauseScreen tests both for null, yet needs both: without game it never lets the engine
    // pause, and without panel a pause would show nothing.
    TypeRegistry::Register<PauseScreen>("PauseScreen")
        .Field("game", &PauseScreen::game)
        .Required()
        .Field("panel", &PauseScreen::panel)
        .Required();
    TypeRegistry::Register<RunFeedback>("RunFeedback")
        .Field("game", &RunFeedback::game)
        .Field("scoreLabel", &RunFeedback::scoreLabel)
        .Field("gemsLabel", &RunFeedback::gemsLabel)
        .Field("newBestMark", &RunFeedback::newBestMark)
        .Field("punch", &RunFeedback::punch)
        .Field("pulseSeconds", &RunFeedback::pulseSeconds);
}
