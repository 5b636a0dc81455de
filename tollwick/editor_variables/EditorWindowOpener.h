#pragma once
// A marker: its presence on a scene object is all there is to it.

#include "engine/scene/Component.h"

class EditorWindowOpener : public engine::Component {
public:
    EditorWindowOpener() = default;
};
