#include "game/run/Player.h"

#include "engine/physics/Collider.h"
#include "game/economy/SkinManager.h"
#include "game/run/GameManager.h"

void Player::OnStart() {
    // The selection is read only here: one made in the shop shows on the next ball.
    if (skinManager) {
        skin = skinManager->GetSelectedSkin();
        if (meshRenderer) meshRenderer->SetMaterial(skin.material.Get());
    }
    GetTransform().SetLocalScale({playerWidth, playerWidth, playerWidth});
}

void Player::OnUpdate() {
    // Far enough below the track: hang there instead of falling forever.
    if (GetTransform().Position().y < -20) {
        rb->SetKinematic(true);
        rb->SetVelocity({0, 0, 0});
    }
}

void Player::ActivatePhysics() {
    rb->SetKinematic(false);
    rb->AddForce({0, -5, 0}, engine::ForceMode::Impulse);
}

void Player::ResetPos() {
    rb->SetVelocity({0, 0, 0});
    rb->SetKinematic(true);
    GetTransform().SetRotation(engine::Quaternion::identity);
}

void Player::OnTriggerBegin(engine::Collider& other) {
    engine::SceneObject& gem = other.Owner();
    if (!gem.CompareTag("Gem")) return;
    engine::Destroy(&gem);
    // The gem is only marked: its position and parent still read this frame.
    if (GameManager* gm = GameManager::Current()) {
        gm->GemCollected(gem.GetTransform().Position(), gem.GetTransform().Parent());
    }
}
