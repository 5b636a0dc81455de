#pragma once
// The run controller: keeps twenty planks ahead of the camera, steers the
// ball, rolls the track under it on a tap, finds the plank under the ball
// with a downward ray and counts the landings.

#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/data/Template.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Text.h"
#include "game/run/Cube.h"

class Player;
class GameOverScreen;
namespace Tollwick::UI {
class ReviveScreen;
}

// Where a run stands, as a player would tell it.
enum class RunState { Waiting, Rolling, Jumping, Fallen, ReviveOffer, RewardedAd, Revived, Final };
const char* RunStateName(RunState state);

// Where a run stands and what it has reached. Only the controller writes it;
// the summary, the bot, the pause, the feedback and the page read it through
// GameManager::Status().
struct RunStatus {
    engine::Vector3 latestCubePosition{0, 0, 0};
    engine::Quaternion latestCubeRotation = engine::Quaternion::identity;
    std::vector<engine::Ref<Cube>> cubes;
    engine::Ref<Cube> cube;
    engine::Quaternion startRotation = engine::Quaternion::identity;
    engine::Quaternion targetRotation = engine::Quaternion::identity;
    float length = 0;
    engine::RaycastHit hit;
    engine::Ref<Cube> currentCube;
    engine::Ref<Cube> nextCube;
    int numberOfCubesSpawned = 0;
    bool isJumping = false;
    float groundHight = 0;
    float jumpHeight = 0;
    float jumpingTimer = 0;
    int collectedGems = 0;
    int score = 0;
    bool isRevived = false;
    float speed = 0;
    RunState state = RunState::Waiting;
};

class GameManager : public engine::Component {
public:
    // --- scene settings ---
    engine::TemplateRef<Cube> cubePrefab;
    engine::LayerMask cubeLayer;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<Player> player;
    engine::Ref<GameOverScreen> gameOverScreen;
    engine::Ref<Tollwick::UI::ReviveScreen> reviveScreen;
    engine::Ref<engine::SceneObject> tapToPlay;
    engine::Ref<engine::Text> scoreText;
    engine::TemplateRef<engine::Transform> gemParticlesPrefab;

    // --- fixed tuning ---
    const float initialCubeLength = 4;
    const float minCubeLength = 1.5f;
    const float maxCubeLength = 4;
    const float maxSpeed = 6;
    const float initialSpeed = 3;
    const float initialJumpDuration = 0.3f;

    // Runs that reached their final result in this process.
    static inline long long runsFinished = 0;

    // True while the controller steers the ball; planks read it when made.
    static inline bool GameStarted = false;

    // The run controller of the open scenes, or none while they hold none.
    static GameManager* Current();

    // The run so far, for reading.
    const RunStatus& Status() const { return run_; }

    // Seconds in the air, shorter as the ball speeds up.
    float jumpDuration() const { return initialJumpDuration + (run_.speed - initialSpeed) * -0.03f; }

    GameManager();

    void OnStart() override;
    void OnUpdate() override;

    void StartGame();
    void ActivateTapToPlay();
    void UpdateScoreUI();

    void SpawnCube(engine::Vector3 pos, engine::Quaternion rot, float length);
    engine::Quaternion NextRotation();
    bool RandomBool(float probability);

    void GemCollected(engine::Vector3 position, engine::Transform* gemParent);

    // The run end, called half a second after a miss: the revive offer when
    // the run earned one, otherwise the final result.
    void GameOver();
    // Puts the ball back on the oldest plank after a watched advertisement.
    void Revive();

private:
    void OnReviveAnswer(bool accepted);
    void OnRewardAnswer(bool adOpened);
    void FinalResult();

    void Prune();
    bool TrackInOrder() const;
    void GroundCheck();
    void StartJump();

    RunStatus run_;
    // Every plank on the track was placed here, each further along than the
    // one before it; Prune then reads only the oldest.
    bool planksInOrder_ = true;

    // The tests set a run up mid-way (a score, a speed, a timer) through this.
    friend struct GameManagerTestAccess;
};
