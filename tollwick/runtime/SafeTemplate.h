#pragma once
// Cloning a template from a button press or a first frame: a broken template
// file is logged (file, JSON path, what was expected) and gives none, so one
// bad panel never stops the frame.

#include <string>

#include "engine/data/Template.h"
#include "engine/scene/SceneObject.h"

namespace Tollwick {

class SafeTemplate {
public:
    static engine::SceneObject* Clone(const engine::Template& source, engine::Transform* parent = nullptr);

    template <class T>
    static T* Clone(const engine::TemplateRef<T>& source, engine::Transform* parent = nullptr) {
        engine::Template* t = source.Get();
        engine::SceneObject* obj = t ? Clone(*t, parent) : nullptr;
        return obj ? obj->GetComponent<T>() : nullptr;
    }
};

}  // namespace Tollwick
