#pragma once
// The gem balance, with a short animation when gems are added: the
// animator's "GemsAdded" flag starts it, and a GemsTextAnimBehaviour on the
// animated state clears the flags again when it ends.

#include "engine/scene/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class GemsText : public engine::Component {
public:
    static constexpr const char* GEMS_ADDED_PARAMETER = "GemsAdded";

    engine::Ref<engine::RectTransform> containerRect;  // re-laid out after the text changes
    engine::Ref<engine::Text> textView;
    engine::Ref<engine::Animator> animator;

    void UpdateGemsUI();
    void GemsAdded();

    void OnStart() override;
};
