#pragma once
#include <string>
#include <vector>

#include "engine/data/TypeInfo.h"

namespace engine {

class Transform;

// An open scene: the roots of its object trees in file order.
struct Scene {
    std::string name;
    std::string path;     // under the assets folder, e.g. "scenes/Game.scene.json"
    int buildIndex = -1;  // -1 for scenes outside the build list
    unsigned id = 0;      // unique per load
    std::vector<Transform*> roots;
    Json settings;  // the file's "settings" object (render settings, ...)
    bool IsValid() const { return id != 0; }
};

}  // namespace engine
